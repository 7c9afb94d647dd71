// The game program's start-up and shutdown: enter "Data", read the settings and the
// preferences, start SDL and every subsystem in order, run the frame loop. Every exit after
// start-up has read the settings shuts the subsystems down and writes the preferences.
#pragma once

[[noreturn]] void appMain();
bool appInit();      // starts every subsystem; on failure shuts down what started
void appShutdown();  // accepts subsystems never started or already shut down
void exitHandler();  // registered to run at process exit
