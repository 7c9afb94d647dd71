// The file a player starts: the launcher with the system's message box and text viewer.
#include "foundation/text_table.h"
#include "launcher/launcher.h"
#include "platform/message_box.h"
#include "platform/process.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    std::atexit(textTableFree);  // every way out releases the language table
    // "Data", the game and the troubleshooting texts lie beside the launcher, and the game runs
    // there, whatever directory a desktop entry or a link on PATH started us in.
    const std::string home = processProgramDirectory();
    if (!home.empty() && chdir(home.c_str()) != 0) {
        // Where the system cannot tell or let us in, the current directory is all there is.
    }
    const LauncherServices system = {showSystemMessage, processOpenDocument};
    return launcherRun(argc, argv, system);
}
