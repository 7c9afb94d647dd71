// What the lower layers are given from above, in one place: the audio plays by the game's
// preferences and the current skin's files, and the frame loop shows its critical failure as
// the interface's modal message. The game sets it before anything starts; tests that open
// the game's window set it too.
#pragma once

void wireLayers();
