// The system's message box: a blocking box with a text and one OK button, for messages when
// the game window does not exist. Started as a separate dialog program (zenity, kdialog or
// xmessage, the first found); with none of them the caption and text go to standard error.
#pragma once

// Shows text and waits until the player closes the box. caption may be null (the dialog
// program's own title). Both are shown as data, never interpreted.
void showSystemMessage(const char* caption, const char* text);
