// orbalon-engine: the game's computer opponent on the command line. Without arguments it
// answers the line protocol on standard input; "match A B GAMES SEED [LIMIT]" plays a
// tournament. LIMIT is the master's (level 5) thinking time per move in milliseconds, or "p"
// and a number of positions per move for a result that does not depend on the machine's load.
// "book GAMES SEED PLAY DEEP SPHERES" writes the master's opening book to standard output.
#include <cstdio>
#include <cstring>

#include "rules/master_search.h"
#include "rules/opponent.h"
#include "tools/engine/book_maker.h"
#include "tools/engine/engine_protocol.h"

namespace {

constexpr uint32_t kMostGames = 1000000;
constexpr uint32_t kLongestBudgetMs = 600000;

int printUsage() {
    std::fputs(
        "usage: orbalon-engine              (line protocol on standard input; \"solve [MS]\"\n"
        "                                    solves the position, 10000 ms unless given;\n"
        "                                    \"analyse [MS | pPOSITIONS] LINE\" answers a line\n"
        "                                    \"move N player P peg L verdict V exact|estimate\n"
        "                                    before VALUE after VALUE best L\" for each move\n"
        "                                    of a records line, then \"summary mistakes M1 M2\n"
        "                                    blunders B1 B2\"; p150000 unless given)\n"
        "       orbalon-engine match A B GAMES SEED [MS | pPOSITIONS]   (levels 0 to 5)\n"
        "       orbalon-engine book GAMES SEED PLAY DEEP SPHERES   (the master's opening\n"
        "                                    book from GAMES games against levels 4 and 3,\n"
        "                                    PLAY positions a move in play, DEEP to mend a\n"
        "                                    lost game, below SPHERES spheres down)\n",
        stderr);
    return 2;
}

bool parseArgument(const char* text, uint32_t max, uint32_t* value) {
    return parseDecimal(text, std::strlen(text), max, value);
}

// The master's limit: milliseconds, or "p" and a number of positions.
bool parseMasterLimit(const char* text) {
    uint32_t value = 0;
    if (text[0] == 'p') {
        if (!parseArgument(text + 1, UINT32_MAX, &value) || value == 0) return false;
        setEngineMasterPositions(value);
        return true;
    }
    return parseArgument(text, kLongestBudgetMs, &value) &&
           setEngineMasterBudget(static_cast<int32_t>(value));
}

int runMatch(int argc, char** argv) {
    uint32_t a = 0, b = 0, games = 0, seed = 0;
    if (!parseArgument(argv[2], kMasterLevel, &a) || !parseArgument(argv[3], kMasterLevel, &b) ||
        !parseArgument(argv[4], kMostGames, &games) || !parseArgument(argv[5], UINT32_MAX, &seed) ||
        (argc == 7 && !parseMasterLimit(argv[6])))
        return printUsage();
    MatchScore score{};
    if (!playMatch(static_cast<int32_t>(a), static_cast<int32_t>(b), static_cast<int32_t>(games),
                   seed, &score)) {
        std::fputs("orbalon-engine: a move could not be computed\n", stderr);
        return 1;
    }
    std::printf("%u %u %d %d %d\n", a, b, score.winsA, score.winsB, score.draws);
    return 0;
}

int runBook(char** argv) {
    uint32_t games = 0, seed = 0, play = 0, deep = 0, spheres = 0;
    if (!parseArgument(argv[2], kMostGames, &games) || !parseArgument(argv[3], UINT32_MAX, &seed) ||
        !parseArgument(argv[4], UINT32_MAX, &play) || !parseArgument(argv[5], UINT32_MAX, &deep) ||
        !parseArgument(argv[6], kCellCount, &spheres))
        return printUsage();
    const BookMaking making{static_cast<int32_t>(games), seed, play, deep,
                            static_cast<int32_t>(spheres)};
    if (!makeMasterBook(making, stdout, stderr)) {
        std::fputs("orbalon-engine: the book could not be made\n", stderr);
        return 1;
    }
    return 0;
}

// Reads one line into line (at most kEngineLineCapacity bytes kept); false at the end of input
// with nothing read. An overlong line is consumed whole and reported through tooLong.
bool readLine(char* line, size_t* length, bool* tooLong) {
    *length = 0;
    *tooLong = false;
    int c = 0;
    bool readAny = false;
    while ((c = std::getchar()) != EOF) {
        readAny = true;
        if (c == '\n') break;
        if (*length < kEngineLineCapacity)
            line[(*length)++] = static_cast<char>(c);
        else
            *tooLong = true;
    }
    return readAny;
}

int runProtocol() {
    EngineSession session;
    resetEngineSession(&session);
    char line[kEngineLineCapacity];
    char answer[kEngineAnswerCapacity];
    size_t length = 0;
    bool tooLong = false;
    bool running = true;
    while (running && readLine(line, &length, &tooLong)) {
        if (tooLong)
            std::snprintf(answer, sizeof answer, "error line too long");
        else
            running = answerEngineLine(&session, line, length, answer);
        std::printf("%s\n", answer);
        std::fflush(stdout);
    }
    cancelThinking();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 1) return runProtocol();
    if ((argc == 6 || argc == 7) && std::strcmp(argv[1], "match") == 0) return runMatch(argc, argv);
    if (argc == 7 && std::strcmp(argv[1], "book") == 0) return runBook(argv);
    return printUsage();
}
