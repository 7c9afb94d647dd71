// Modal requests and messages. requestShow runs its own loop over a frozen, darkened picture
// of the screen until the player picks a button, and returns the choice to the screen update
// that asked; the screen is neither updated nor drawn meanwhile. messageShow is the one-button
// form, and uses the system's message box while the game has no window. Main thread only.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "shell/settings.h"  // ColourRGBA

struct Menu;

// Lines and option buttons beyond these are left out.
constexpr int32_t requestMaxLines = 19;  // 18 line breaks
constexpr int32_t requestMaxOptions = 7;

// Shows message (line breaks start new lines) above one button per option and the cancel
// button. 0 for cancel (the button or Escape), k for the k-th option (from 1). A null entry
// ends the option list early. 0 at once, nothing shown, when the message is null or the
// request cannot be built. Texts are shown as they stand: callers localize them.
int32_t requestShow(const char* message, const char* cancel,
                    std::initializer_list<const char*> options = {});
// A question with a yes and a no button, no being selected at first: Return, like Escape,
// answers no, so that a player who hurries loses nothing. True only for yes.
bool requestAsk(const char* message, const char* yes, const char* no);
// The panel colour of later requests; opaque mid grey until a screen sets one.
void requestSetColour(ColourRGBA colour);
ColourRGBA requestColour();
// The text of key with an "ok" button: in the window when it is open, else (or when the
// window cannot show it) in the system's message box. A key the language table lacks is
// shown as it stands.
void messageShow(const char* key);

// The menu a request shows, built as requestShow builds it, so that a test can learn where its
// buttons lie; the caller destroys it. Null when the request cannot be built.
Menu* requestBuildMenu(const char* message, const char* cancel,
                       std::initializer_list<const char*> options = {});

// The menu requestAsk shows, with its no button selected; the caller destroys it.
Menu* requestBuildQuestion(const char* message, const char* yes, const char* no);

// Cuts text in place at each line break into at most maxLines lines; the rest is left out.
// Returns the number of lines written to lines.
int32_t requestSplitLines(char* text, const char** lines, int32_t maxLines);
