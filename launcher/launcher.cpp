// The launcher's run: language, start of the game, wait, check. Every message and caption
// comes from the language table; the troubleshooting text of the chosen language is opened
// whenever something went wrong, except when the game is simply not there.
#include "launcher/launcher.h"

#include "foundation/text_table.h"
#include "platform/process.h"

#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* gameProgram = "Orbalon_Full";
// Started by its path so that the game beside the launcher runs, never one found on PATH.
constexpr const char* gameCommandLine = "./Orbalon_Full";
constexpr const char* fallbackLanguage = "english";
constexpr const char* languageFailure = "Couldn't initialize language.";

bool fileExists(const char* name) {
    FILE* file = std::fopen(name, "r");
    if (!file) return false;
    std::fclose(file);
    return true;
}

// The language file lives in "Data". We come back to the very directory we started in, so a
// missing "Data" does not send us one level up, nor a linked "Data" somewhere else.
bool loadTextTableFromData() {
    int home = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    bool entered = home >= 0 && chdir("Data") == 0;
    bool loaded = textTableLoad(nullptr);
    bool returned = !entered || fchdir(home) == 0;
    if (home >= 0) close(home);
    return loaded && returned;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The language name comes from the player's locale and becomes part of a file name, so only
// a plain word of letters is taken.
bool isPlainWord(const char* text) {
    if (!text || !*text) return false;
    for (const char* p = text; *p; ++p)
        if (!isAsciiLetter(*p)) return false;
    return true;
}

// The texts are named in lower case like the language file's sections, whatever case the
// system gave the language ("Francais" opens "Troubleshooting-francais.txt").
std::string troubleshootingName(const char* language) {
    std::string name = "Troubleshooting-";
    for (const char* p = language; *p; ++p)
        name += (*p >= 'A' && *p <= 'Z') ? char(*p - 'A' + 'a') : *p;
    return name + ".txt";
}

// Without a language (the table failed) or without a text for it, the English one.
std::string troubleshootingPath() {
    const char* language = getLanguage();
    std::string name = troubleshootingName(isPlainWord(language) ? language : fallbackLanguage);
    if (!fileExists(name.c_str())) name = troubleshootingName(fallbackLanguage);
    char directory[PATH_MAX];
    if (!getcwd(directory, sizeof directory)) return name;
    return std::string(directory) + "/" + name;
}

void openTroubleshooting(const LauncherServices& services) {
    services.openDocument(troubleshootingPath().c_str());
}

// A text of the language file is data, never a printf format: its first integer placeholder
// (%d, %i or %u, optionally %ld and the like) becomes the number and "%%" reads "%"; a text
// without a placeholder is followed by the number.
std::string withErrorNumber(const char* text, int error) {
    std::string number = std::to_string(error);
    std::string message;
    bool placed = false;
    for (const char* p = text; *p; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            message += '%';
            ++p;
            continue;
        }
        const char* conversion = p[0] == '%' && p[1] == 'l' ? p + 2 : p + 1;
        if (!placed && p[0] == '%' &&
            (*conversion == 'd' || *conversion == 'i' || *conversion == 'u')) {
            message += number;
            p = conversion;
            placed = true;
            continue;
        }
        message += *p;
    }
    if (placed) return message;
    if (!message.empty() && message.back() != ' ' && message.back() != '\n') message += ' ';
    return message + number;
}

int failWith(const LauncherServices& services, const char* text) {
    services.showMessage(getText("launch_error"), text);
    openTroubleshooting(services);
    return launcherFailed;
}

}  // namespace

int launcherRun(int argc, const char* const* argv, const LauncherServices& services) {
    if (!loadTextTableFromData()) return failWith(services, languageFailure);

    bool otherProgram = argc == 2;
    if (!otherProgram && !fileExists(gameProgram)) {
        services.showMessage(getText("launch_error"), getText("launch_couldntfind"));
        return launcherFailed;
    }
    int error = 0;
    int game = processStart(otherProgram ? argv[1] : gameCommandLine, &error);
    if (!game)
        return failWith(services, withErrorNumber(getText("launch_couldntrun"), error).c_str());

    int status = 0;
    bool ended = processWait(game, &status);
    // A game that wrote to its error output leaves "stderr.txt" behind, whatever its status.
    if (fileExists("stderr.txt") || !ended || status != 0) openTroubleshooting(services);
    return launcherEnded;
}
