// The dialog programs are started with an argument vector (never through a shell) and the
// text as one argument or on standard input, so nothing in it can act as an option or command.
#include "platform/message_box.h"

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

extern char** environ;

namespace {

constexpr const char* defaultCaption = "Orbalon";

enum class DialogResult { notStarted, confirmed, failed };

// A dialog that ends with another status than 0 (no display, an error) may not have shown
// anything.
DialogResult waitFor(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return DialogResult::failed;
    }
    bool confirmed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return confirmed ? DialogResult::confirmed : DialogResult::failed;
}

// Starts argv[0] from PATH and waits for it.
DialogResult runDialog(char* const argv[]) {
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv, environ) != 0)
        return DialogResult::notStarted;
    return waitFor(child);
}

// zenity and kdialog read their arguments as UTF-8.
DialogResult showWithZenity(const char* caption, const char* text) {
    std::string title = "--title=" + latin1ToUtf8(caption);
    std::string message = "--text=" + latin1ToUtf8(text);
    const char* argv[] = {"zenity",      "--info",        "--no-markup",
                          title.c_str(), message.c_str(), nullptr};
    return runDialog(const_cast<char* const*>(argv));
}

DialogResult showWithKdialog(const char* caption, const char* text) {
    std::string title = latin1ToUtf8(caption);
    std::string message = latin1ToUtf8(text);
    const char* argv[] = {"kdialog",  "--title",       title.c_str(),
                          "--msgbox", message.c_str(), nullptr};
    return runDialog(const_cast<char* const*>(argv));
}

// xmessage draws its text byte by byte with an ISO-8859-1 font, so it takes the texts as they
// are; its "international" mode would read them in the locale's encoding and show nothing of
// a Latin-1 text in a UTF-8 locale, so it is switched off whatever the player's resources say.
// xmessage would read a text starting with '-' as an option, so the text goes to its standard
// input, through a socket so that a dialog that has already ended cannot raise SIGPIPE.
DialogResult showWithXmessage(const char* caption, const char* text) {
    int socketEnds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, socketEnds) != 0)
        return DialogResult::notStarted;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, socketEnds[0], STDIN_FILENO);
    const char* argv[] = {
        "xmessage", "-center", "-title",   caption, "-xrm",  "*international: false",
        "-buttons", "OK:0",    "-default", "OK",    "-file", "-",
        nullptr};
    pid_t child = 0;
    bool started = posix_spawnp(&child, argv[0], &actions, nullptr, const_cast<char* const*>(argv),
                                environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(socketEnds[0]);
    if (started) {
        [[maybe_unused]] ssize_t sent = send(socketEnds[1], text, std::strlen(text), MSG_NOSIGNAL);
    }
    close(socketEnds[1]);
    return started ? waitFor(child) : DialogResult::notStarted;
}

DialogResult showWithFirstDialog(const char* caption, const char* text) {
    DialogResult result = showWithZenity(caption, text);
    if (result == DialogResult::notStarted) result = showWithKdialog(caption, text);
    if (result == DialogResult::notStarted) result = showWithXmessage(caption, text);
    return result;
}

}  // namespace

void showSystemMessage(const char* caption, const char* text) {
    if (!text) text = "";
    if (!caption) caption = defaultCaption;
    if (showWithFirstDialog(caption, text) == DialogResult::confirmed) return;
    std::fprintf(stderr, "%s\n%s\n", caption, text);
}

std::string latin1ToUtf8(const char* text) {
    std::string utf8;
    if (!text) return utf8;
    for (const char* p = text; *p; ++p) {
        const unsigned char byte = static_cast<unsigned char>(*p);
        if (byte < 0x80) {
            utf8 += *p;
        } else {
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}
