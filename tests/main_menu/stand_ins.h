// Stand-ins for the game screen's set-up and the decorations, linked into the menu's window
// tests in place of the real ones: they record what the menu asks of them.
#pragma once
#include <cstdint>
#include <string>

struct StandInCalls {
    int32_t setups = 0;
    int32_t firstPlayer = -1, computerPlayer = -1;
    int32_t networkPlayer = 0;  // the local player of the network game set up last
    int32_t puzzle = -1;        // the puzzle list's index the last puzzle was set up with
    std::string replayed;       // the records line of the game last set up for a replay
    bool replayLeft = false;    // what gameScreenTakeReplayReturn answers next
    std::string caption;
    bool captionSet = false;
    int32_t flowersCreated = 0, flowersArranged = 0, flowersDestroyed = 0;
    int32_t flowersUpdated = 0, flowersDrawn = 0;
    int32_t snowCreated = 0, snowDestroyed = 0, snowUpdated = 0, snowDrawn = 0;
    bool flowersFail = false, snowFail = false;  // the next creations fail
    bool flowersAlive = false, snowAlive = false;
};
extern StandInCalls standIns;
