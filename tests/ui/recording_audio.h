// An audio back end that plays nothing and writes down what it was asked, in order. A test
// program links recording_audio.cpp in place of the game's audio module, so the widgets call
// it through the ordinary audio operations.
#pragma once
#include <string>
#include <vector>

// One line per call: "click" or "mouse-over" for the two interface sounds, "sound <id>" for
// the others, "music volume 0.60", "sound volume 0.00", and the name of any other operation.
std::vector<std::string>& audioCalls();
