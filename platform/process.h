// Other programs, for the launcher: start one from a command line, wait for its end and read
// its exit status, and open a document in the desktop's viewer. A command line is split into
// words with the shell's quoting rules but never handed to a shell, so nothing in it is run.
#pragma once
#include <cstddef>
#include <string>

// Splits commandLine into words: blanks (space, tab, line break) separate words; a backslash
// keeps the next character; single quotes keep everything up to the closing one; double
// quotes keep everything, a backslash escaping only '"', '\', '$' and '`' inside them. '$',
// '*', ';', '|', '>' and the like are plain characters. The words are written into buffer
// (strlen(commandLine) + 1 bytes always suffice) and pointed to by words[0..count-1], with
// words[count] null, so words needs room for maxWords + 1 pointers. Returns count, or -1 for an unclosed quote or too little room.
int splitCommandLine(const char* commandLine, char* buffer, size_t bufferSize, char** words,
                     int maxWords);

// Starts the program named by the first word (searched on PATH when it has no '/'), with the
// other words as its arguments, this process's environment and current directory. Returns
// its process id, or 0 with *error set to the system error number (EINVAL for an empty
// command line or an unclosed quote).
int processStart(const char* commandLine, int* error);
// Waits without time limit for a started program to end. True with its exit status; a
// program killed by a signal reports 128 + the signal number, as shells do.
bool processWait(int processId, int* exitStatus);

// Opens a file or web address with the desktop's viewer (xdg-open), the document being its
// own argument. Does not wait for the viewer; viewers that have ended since an earlier call
// are reaped first. False when the viewer could not be started.
bool processOpenDocument(const char* document);
// Reaps the viewers started by processOpenDocument that have ended, without waiting for the
// others, so that none lingers as a finished child. Other children are left to their owners.
void processReapViewers();

// The directory holding this program's executable, links resolved, whatever the current
// directory is and however the program was found; "" when the system cannot tell.
std::string processProgramDirectory();
