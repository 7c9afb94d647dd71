// Stand-ins linked into the turn tests in place of the board scene, the presentation (banner,
// audio, flowers) and, in the scripted tests, the computer opponent. The scene keeps a real
// BoardState; its spheres land a set number of updates after their drop, and the person clicks
// a peg only when a test says so.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "shell/settings.h"

// ---- the scene ----
struct FakeScene {
    int32_t fallFrames = 3;   // updates from a drop until the sphere touches down
    int32_t clickPeg = -1;    // the person's click, taken by the next update
    int32_t updates = 0;      // sceneUpdate calls
    int32_t lastPlayer = -1;  // the player the last update let drop
    bool lastAllowPointer = true;
    int32_t halos = 0;  // sceneFindWins(true) calls that marked a line
    int32_t clearAlls = 0;
    int32_t takeBacks = 0;
    int32_t shownMoves = 0;
    bool locked = false;
    int32_t pulsePeg = -1;  // the peg the marker pulses on (a hint), -1 for none
    float pulseSeconds = 0.0f;
    int32_t adviceCell = -1;  // the advice's ghost (a replay's better move), -1 for none
    int32_t advicePlayer = 0;
};
FakeScene& fakeScene();
void fakeSceneReset();
// Runs updates until the newest sphere has landed (at most 100).
void fakeSceneLandAll();

// ---- the presentation ----
struct FakeFlower {
    double x, y, size;
    ColourRGBA colour;
    bool pingPong;
};
struct FakePresentation {
    std::string banner;  // the last text set, or "" for none
    std::string detail;  // the lines under the banner, or "" for none
    bool wave = false;
    std::vector<SoundId> sounds;
    int32_t musicFadeIns = 0;
    std::vector<FakeFlower> flowers;
};
FakePresentation& fakePresentation();
void fakePresentationReset();

// ---- the scripted computer (only in the tests that link it) ----
struct FakeComputer {
    std::vector<int32_t> pegs;  // its next moves, in order
    int32_t thinkFrames = 2;    // frames each search takes
    int32_t thinkingLeft = -1;  // frames left in the running search; -1: none runs
    int32_t cancels = 0;        // searches abandoned
    // Hints: each search takes thinkFrames polls and finds hintPeg.
    int32_t hintPeg = 0;
    int32_t hintLeft = -1;  // polls left in the running hint search; -1: none runs
    int32_t hintsStarted = 0;
    // Verdicts: a search runs until cancelled and never finds one.
    int32_t analysedMove = -1;  // the move whose verdict is searched; -1: none
    int32_t analysesStarted = 0;
};
FakeComputer& fakeComputer();
void fakeComputerReset();
