// The file a player starts: the launcher with the system's message box and text viewer.
#include "foundation/text_table.h"
#include "launcher/launcher.h"
#include "platform/message_box.h"
#include "platform/process.h"

#include <cstdlib>

int main(int argc, char** argv) {
    std::atexit(textTableFree);  // every way out releases the language table
    const LauncherServices system = {showSystemMessage, processOpenDocument};
    return launcherRun(argc, argv, system);
}
