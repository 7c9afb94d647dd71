// The system's message box: a blocking box with a text and one OK button, for messages when
// the game window does not exist. Started as a separate dialog program (zenity, kdialog or
// xmessage, the first found); with none of them the caption and text go to standard error.
#pragma once
#include <string>

// Shows text and waits until the player closes the box. caption may be null (the dialog
// program's own title). Both are ISO-8859-1, like the language texts, and are shown as
// data, never interpreted.
void showSystemMessage(const char* caption, const char* text);

// The same text in UTF-8: every ISO-8859-1 byte from 0x80 up becomes its two-byte sequence.
std::string latin1ToUtf8(const char* text);
