// The game records: lines that go out come back the same, lines that do not describe a game are
// refused, a records file damaged by a cut-short write or foreign bytes keeps every good line,
// takes new ones on lines of their own and counts the same results it holds, and whatever sits
// in the file's place is read at once and within bounds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "rules/game_records.h"
#include "tests/game/game_test_support.h"
#include "tests/support/scratch_dir.h"

namespace {

GameRecord makeRecord(GameKind kind, int32_t level, int32_t firstPlayer, const char* letters,
                      GameOutcome outcome, int32_t hints) {
    GameRecord record{};
    std::strcpy(record.date, "2026-12-15T10:30:05");
    record.kind = kind;
    record.level = level;
    record.firstPlayer = firstPlayer;
    for (const char* c = letters; *c; ++c) record.pegs[record.pegCount++] = *c - 'a';
    record.outcome = outcome;
    record.hints = hints;
    return record;
}

// The drawn game of the board tests, in peg letters.
std::string drawnGameLetters() {
    std::string letters;
    for (const char* c = kDrawnGame; *c; ++c) letters += static_cast<char>('a' + hexPeg(*c));
    return letters;
}

// A row of four on pegs a, b, c, d for the first player; the other plays e, f, g.
constexpr const char* kQuickWin = "aebfcgd";

std::string formatted(const GameRecord& record) {
    char line[kRecordLineCapacity + 2];
    const size_t length = formatGameRecord(record, line, sizeof line);
    return std::string(line, length);
}

bool parses(const std::string& line, GameRecord* record) {
    return parseGameRecord(line.data(), line.size(), record);
}

TEST(GameRecords, LinesComeBackAsTheyWentOut) {
    const std::string drawn = drawnGameLetters();
    const GameRecord cases[] = {
        makeRecord(GameKind::onePlayer, 5, 1, kQuickWin, GameOutcome::player1Wins, 0),
        makeRecord(GameKind::onePlayer, 0, 2, kQuickWin, GameOutcome::player2Wins, 9999),
        makeRecord(GameKind::onePlayer, 3, 1, "", GameOutcome::abandoned, 2),
        makeRecord(GameKind::twoPlayers, -1, 2, drawn.c_str(), GameOutcome::draw, 0),
        makeRecord(GameKind::twoPlayers, -1, 1, "pppo", GameOutcome::abandoned, 1),
    };
    for (const GameRecord& record : cases) {
        const std::string line = formatted(record);
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\n');
        GameRecord back{};
        ASSERT_TRUE(parses(line.substr(0, line.size() - 1), &back)) << line;
        EXPECT_EQ(formatted(back), line);
    }
    EXPECT_EQ(formatted(cases[0]), "2026-12-15T10:30:05 1p 5 1 aebfcgd win1 0\n");
    EXPECT_EQ(formatted(cases[2]), "2026-12-15T10:30:05 1p 3 1 - quit 2\n");
}

// A network game names the player this machine played where a game against the computer names
// its level; its result is by player number, as in a game for two at one machine.
TEST(GameRecords, NetworkGamesNameTheLocalPlayer) {
    const struct {
        GameRecord record;
        const char* line;
    } cases[] = {
        {makeRecord(GameKind::network, 1, 1, kQuickWin, GameOutcome::player1Wins, 0),
         "2026-12-15T10:30:05 net 1 1 aebfcgd win1 0\n"},
        {makeRecord(GameKind::network, 2, 1, kQuickWin, GameOutcome::player1Wins, 3),
         "2026-12-15T10:30:05 net 2 1 aebfcgd win1 3\n"},
        {makeRecord(GameKind::network, 2, 2, "ab", GameOutcome::abandoned, 0),
         "2026-12-15T10:30:05 net 2 2 ab quit 0\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatted(c.record), c.line);
        GameRecord back{};
        const std::string line = c.line;
        ASSERT_TRUE(parses(line.substr(0, line.size() - 1), &back)) << line;
        EXPECT_EQ(back.kind, GameKind::network);
        EXPECT_EQ(back.level, c.record.level);
        EXPECT_EQ(formatted(back), line);
    }
    // The local player is 1 or 2: no level, no dash, no third player.
    const char* refused[] = {
        "2026-12-15T10:30:05 net - 1 aebfcgd win1 0",  "2026-12-15T10:30:05 net 0 1 aebfcgd win1 0",
        "2026-12-15T10:30:05 net 3 1 aebfcgd win1 0",  "2026-12-15T10:30:05 net 1 1 aebfcgd win2 0",
        "2026-12-15T10:30:05 nets 1 1 aebfcgd win1 0",
    };
    GameRecord record{};
    for (const char* line : refused) EXPECT_FALSE(parses(line, &record)) << line;
    EXPECT_EQ(formatted(makeRecord(GameKind::network, -1, 1, "ab", GameOutcome::abandoned, 0)), "");
    EXPECT_EQ(formatted(makeRecord(GameKind::network, 5, 1, "ab", GameOutcome::abandoned, 0)), "");
}

// The network games are tallied from the side of the player at this machine, whichever side
// they played; the other kinds read as before.
TEST(GameRecords, NetworkGamesAreTalliedFromTheLocalSide) {
    const std::string d = "2026-12-15T10:30:05 ";
    const std::string lines = d + "net 1 1 aebfcgd win1 0\n" +  // hosted and won
                              d + "net 2 1 aebfcgd win1 2\n" +  // joined and lost
                              d + "net 2 2 aebfcgd win2 0\n" +  // joined and won
                              d + "net 2 2 aebfcgd win2 0\n" +  // joined and won
                              d + "net 1 1 ab quit 1\n" +       // abandoned
                              d + "net 1 2 ab quit 0\n" +       // abandoned at once
                              d + "2p - 1 aebfcgd win1 0\n";
    ScratchDir dir;
    writeBytes(dir.path(kRecordsFile), lines);
    RecordTally tally{};
    ASSERT_TRUE(tallyGameRecords(dir.path(kRecordsFile).c_str(), &tally));
    const LevelTally& net = tally.network;
    EXPECT_EQ(net.games, 6);
    EXPECT_EQ(net.wins, 3);
    EXPECT_EQ(net.losses, 1);
    EXPECT_EQ(net.draws, 0);
    EXPECT_EQ(net.abandoned, 2);
    EXPECT_EQ(net.currentStreak, 0);
    EXPECT_EQ(net.longestStreak, 2);
    EXPECT_EQ(net.hints, 3);
    EXPECT_EQ(tally.twoPlayers.games, 1);
    EXPECT_EQ(tally.twoPlayers.wins, 1);
    EXPECT_EQ(tally.skippedLines, 0);
}

TEST(GameRecords, RecordsThatDoNotDescribeAGameAreNotWritten) {
    const GameRecord cases[] = {
        makeRecord(GameKind::onePlayer, 6, 1, "ab", GameOutcome::abandoned, 0),
        makeRecord(GameKind::twoPlayers, 2, 1, "ab", GameOutcome::abandoned, 0),
        makeRecord(GameKind::onePlayer, 1, 3, "ab", GameOutcome::abandoned, 0),
        makeRecord(GameKind::onePlayer, 1, 1, "ab", GameOutcome::abandoned, -1),
        makeRecord(GameKind::onePlayer, 1, 1, "ab", GameOutcome::player1Wins, 0),
        makeRecord(GameKind::onePlayer, 1, 2, kQuickWin, GameOutcome::player1Wins, 0),
        makeRecord(GameKind::onePlayer, 1, 1, "aaaaa", GameOutcome::abandoned, 0),
    };
    for (const GameRecord& record : cases) EXPECT_EQ(formatted(record), "");
}

TEST(GameRecords, DamagedOrForeignLinesAreRefused) {
    const char* good = "2026-12-15T10:30:05 1p 5 1 aebfcgd win1 0";
    const std::string cases[] = {
        "",
        "2026-12-15 10:30:05 1p 5 1 aebfcgd win1 0",  // a space inside the date
        "2026-12-15T10:30:0x 1p 5 1 aebfcgd win1 0",
        "2026-12-15T10:30:05 3p 5 1 aebfcgd win1 0",
        "2026-12-15T10:30:05 1p 6 1 aebfcgd win1 0",
        "2026-12-15T10:30:05 1p - 1 aebfcgd win1 0",
        "2026-12-15T10:30:05 2p 5 1 aebfcgd win1 0",
        "2026-12-15T10:30:05 1p 5 0 aebfcgd win1 0",
        "2026-12-15T10:30:05 1p 5 1 aebfcgq win1 0",   // no peg q
        "2026-12-15T10:30:05 1p 5 1 aebfcgdh win1 0",  // a move after the line is complete
        "2026-12-15T10:30:05 1p 5 1 aebfcgd win2 0",   // the wrong winner
        "2026-12-15T10:30:05 1p 5 1 aebfcgd quit 0",   // a won game is not abandoned
        "2026-12-15T10:30:05 1p 5 1 aebfcgd draw 0",
        "2026-12-15T10:30:05 1p 5 1 aaaaa quit 0",  // a fifth sphere on a peg
        "2026-12-15T10:30:05 1p 5 1 aebfcgd win1 10000",
        "2026-12-15T10:30:05 1p 5 1 aebfcgd win1 -1",
        "2026-12-15T10:30:05 1p 5 1 aebfcgd win1",
        "2026-12-15T10:30:05 1p 5 1 aebfcgd win1 0 0",
        "2026-12-15T10:30:05 1p 5 1 aebfcgd win1 0" + std::string(200, ' '),
        std::string("2026-12-15T10:30:05 1p 5 1 aeb\0cgd win1 0", 41),
        "2026-12-15T10:30:05 1p 5 1 aebfcgd win1 0\xC3",
    };
    GameRecord record{};
    EXPECT_TRUE(parses(good, &record));
    EXPECT_TRUE(parses(std::string(good) + "\r", &record));
    for (const std::string& line : cases) EXPECT_FALSE(parses(line, &record)) << line;
}

TEST(GameRecords, TheRecordOfABoardNamesWhoBeganAndHowItEnded) {
    BoardState board{};
    const int32_t pegs[] = {0, 4, 1, 5, 2, 6, 3};  // player 2 begins and completes a row
    int32_t player = 2;
    for (int32_t peg : pegs) {
        ASSERT_TRUE(dropSphere(&board, player, peg & 3, peg >> 2, nullptr));
        player = 3 - player;
    }
    GameRecord record{};
    ASSERT_TRUE(recordFromBoard(&board, GameKind::onePlayer, 4, 1, 0, &record));
    EXPECT_EQ(record.firstPlayer, 2);
    EXPECT_EQ(record.outcome, GameOutcome::player2Wins);
    EXPECT_EQ(record.pegCount, 7);
    BoardState replayed{};
    ASSERT_TRUE(replayGameRecord(record, &replayed));
    EXPECT_EQ(std::memcmp(replayed.occupancy, board.occupancy, sizeof board.occupancy), 0);
    // Taken back by one sphere, the same game was abandoned.
    takeBackMove(&board, nullptr);
    ASSERT_TRUE(recordFromBoard(&board, GameKind::twoPlayers, 4, 0, 0, &record));
    EXPECT_EQ(record.outcome, GameOutcome::abandoned);
    EXPECT_EQ(record.level, -1);
    EXPECT_FALSE(recordFromBoard(&board, GameKind::onePlayer, 6, 0, 0, &record));
}

struct Collected {
    std::vector<std::string> lines;
};

void collect(const GameRecord& record, void* context) {
    static_cast<Collected*>(context)->lines.push_back(formatted(record));
}

TEST(GameRecords, ADamagedFileKeepsItsGoodLinesAndTakesNewOnes) {
    ScratchDir dir;
    const std::string path = dir.path(kRecordsFile);
    const GameRecord first =
        makeRecord(GameKind::onePlayer, 5, 1, kQuickWin, GameOutcome::player1Wins, 0);
    const GameRecord second = makeRecord(GameKind::onePlayer, 2, 2, "", GameOutcome::abandoned, 3);
    const GameRecord third =
        makeRecord(GameKind::twoPlayers, -1, 1, "abc", GameOutcome::abandoned, 0);
    ASSERT_TRUE(appendGameRecord(path.c_str(), first));
    // Foreign bytes between the records, and the second record cut short by a crash.
    std::string bytes = readBytes(path);
    bytes += std::string("\x00\xFF garbage\n\n", 12);
    bytes += formatted(second).substr(0, 20);
    writeBytes(path, bytes);
    ASSERT_TRUE(appendGameRecord(path.c_str(), third));
    ASSERT_TRUE(appendGameRecord(path.c_str(), second));

    Collected collected;
    int32_t skipped = 0;
    ASSERT_TRUE(readGameRecords(path.c_str(), collect, &collected, &skipped));
    const std::vector<std::string> expected = {formatted(first), formatted(third),
                                               formatted(second)};
    EXPECT_EQ(collected.lines, expected);
    EXPECT_EQ(skipped, 2);

    // A last line without its line end does not count, and the next record still does.
    writeBytes(path, readBytes(path) + formatted(first).substr(0, 30));
    collected.lines.clear();
    ASSERT_TRUE(readGameRecords(path.c_str(), collect, &collected, &skipped));
    EXPECT_EQ(collected.lines, expected);
    EXPECT_EQ(skipped, 3);
}

TEST(GameRecords, TheTallyCountsThePersonsResultsPerLevel) {
    ScratchDir dir;
    const std::string path = dir.path(kRecordsFile);
    const std::string drawn = drawnGameLetters();
    const GameRecord games[] = {
        makeRecord(GameKind::onePlayer, 5, 1, kQuickWin, GameOutcome::player1Wins, 0),
        makeRecord(GameKind::onePlayer, 5, 2, kQuickWin, GameOutcome::player2Wins, 1),
        makeRecord(GameKind::onePlayer, 5, 2, kQuickWin, GameOutcome::player2Wins, 0),
        makeRecord(GameKind::onePlayer, 0, 1, drawn.c_str(), GameOutcome::draw, 0),
        makeRecord(GameKind::onePlayer, 0, 1, "ab", GameOutcome::abandoned, 0),
        makeRecord(GameKind::twoPlayers, -1, 1, kQuickWin, GameOutcome::player1Wins, 0),
    };
    for (const GameRecord& game : games) ASSERT_TRUE(appendGameRecord(path.c_str(), game));
    writeBytes(path, readBytes(path) + "not a record\n");
    RecordTally tally{};
    ASSERT_TRUE(tallyGameRecords(path.c_str(), &tally));
    EXPECT_EQ(tally.levels[5].wins, 1);
    EXPECT_EQ(tally.levels[5].losses, 2);
    EXPECT_EQ(tally.levels[0].draws, 1);
    EXPECT_EQ(tally.levels[0].abandoned, 1);
    EXPECT_EQ(tally.twoPlayers.games, 1);
    EXPECT_EQ(tally.skippedLines, 1);
    for (int32_t level = 1; level <= 4; ++level) {
        const LevelTally& t = tally.levels[level];
        EXPECT_EQ(t.wins + t.losses + t.draws + t.abandoned, 0) << "level " << level;
    }
}

TEST(GameRecords, AMissingFileOrFolderIsReportedNotFatal) {
    ScratchDir dir;
    const GameRecord game = makeRecord(GameKind::onePlayer, 1, 1, "", GameOutcome::abandoned, 0);
    RecordTally tally{};
    tally.twoPlayers.games = 7;
    EXPECT_FALSE(tallyGameRecords(dir.path("none.txt").c_str(), &tally));
    EXPECT_EQ(tally.twoPlayers.games, 0);
    EXPECT_FALSE(appendGameRecord(dir.path("no/such/folder.txt").c_str(), game));
    EXPECT_TRUE(appendGameRecord(dir.path("new.txt").c_str(), game));
    EXPECT_EQ(readBytes(dir.path("new.txt")), formatted(game));
}

// A FIFO or a device in the file's place would hold the menu for ever: only a plain file (or a
// link to one) is read, and nothing else counts as a complete tally.
TEST(GameRecords, OnlyAPlainFileIsReadAndNeverWaitedFor) {
    alarm(60);  // a read that waits for ever ends the test program
    ScratchDir dir;
    const GameRecord game =
        makeRecord(GameKind::onePlayer, 2, 1, kQuickWin, GameOutcome::player1Wins, 0);
    const std::string plain = dir.path("plain.txt");
    writeBytes(plain, formatted(game));
    ASSERT_EQ(mkfifo(dir.path("fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", dir.path("zero").c_str()), 0);
    ASSERT_EQ(mkdir(dir.path("folder").c_str(), 0755), 0);
    ASSERT_EQ(symlink(plain.c_str(), dir.path("link").c_str()), 0);
    const struct {
        const char* name;
        bool read;
    } cases[] = {
        {"fifo", false}, {"zero", false}, {"folder", false}, {"link", true}, {"plain.txt", true}};
    for (const auto& c : cases) {
        RecordTally tally{};
        EXPECT_EQ(tallyGameRecords(dir.path(c.name).c_str(), &tally), c.read) << c.name;
        EXPECT_EQ(tally.levels[2].wins, c.read ? 1 : 0) << c.name;
    }
    alarm(0);
}

// A file past the limit is read from its end: the newest games count, whole, and the line the
// cut runs through is no damage. A line that begins right at the cut is read whole, and a file
// of just the limit is read from its start.
TEST(GameRecords, ALongFileCountsItsNewestGames) {
    const std::string line =
        formatted(makeRecord(GameKind::onePlayer, 3, 1, "ab", GameOutcome::abandoned, 0));
    const std::string last =
        formatted(makeRecord(GameKind::onePlayer, 4, 1, kQuickWin, GameOutcome::player1Wins, 0));
    // fitting lines, a damaged line of filler and the last game fill the limit exactly.
    const size_t fitting = (kRecordsReadLimit - last.size() - 2) / line.size();
    const size_t fillerLength = kRecordsReadLimit - last.size() - fitting * line.size();
    const std::string filler = std::string(fillerLength - 1, 'x') + "\n";
    ASSERT_LT(fillerLength, line.size()) << "in a long file the cut falls inside a line";
    struct Case {
        const char* name;
        size_t linesBefore;  // before the bytes of the limit
        std::string limitBytes;
        int32_t skipped;
    };
    std::string linesOnly;
    for (size_t i = 0; i < fitting; i++) linesOnly += line;
    const Case cases[] = {
        {"a tenfold file", 10 * fitting, linesOnly + last, 0},
        {"a line begins at the cut", 5, filler + linesOnly + last, 1},
        {"just the limit", 0, filler + linesOnly + last, 1},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        std::string bytes;
        for (size_t i = 0; i < c.linesBefore; i++) bytes += line;
        bytes += c.limitBytes;
        writeBytes(dir.path(kRecordsFile), bytes);
        RecordTally tally{};
        ASSERT_TRUE(tallyGameRecords(dir.path(kRecordsFile).c_str(), &tally)) << c.name;
        EXPECT_EQ(tally.levels[4].wins, 1) << c.name << ": the newest game";
        EXPECT_EQ(tally.levels[3].abandoned, int32_t(fitting)) << c.name;
        EXPECT_EQ(tally.skippedLines, c.skipped) << c.name;
    }
}

// ---- the statistics of the Records page ----

// A records file with every kind of line the game writes, one-player games at each level with
// every result and either side beginning, two-player games, games abandoned before and after
// the person's first sphere, a line ended as another system ends lines, and damaged lines
// between them, counted as the page shows them.
TEST(GameRecordStatistics, AFileOfEveryKindOfLineGivesThePagesFigures) {
    const std::string drawn = drawnGameLetters();
    const std::string d = "2026-12-15T10:30:05 ";
    const std::string lines =
        d + "1p 0 1 aebfcgd win1 2\n" + d + "1p 0 2 eafbgcmd win1 0\n" + d + "1p 0 1 " + drawn +
        " draw 0\n" + "not a record\n" + d + "1p 0 1 aebfcgd win1 1\n" + d + "1p 0 1 ab quit 0\n" +
        d + "1p 0 2 a quit 0\n" + d + "1p 0 1 aebfcgmh win2 0\n" +
        // level 1: a loss with the computer beginning, then three wins
        d + "1p 1 2 aebfcgd win2 0\n" + d + "1p 1 2 eafbgcmd win1 0\n" + d +
        "1p 1 1 aebfcgd win2 0\n" +  // damaged: those moves win for player 1
        d + "1p 1 1 aebfcgd win1 0\n" + d + "1p 1 1 aebfcgd win1 0\n" +
        // level 3: abandoned after the person's sphere, then a win on a CR LF line
        d + "1p 3 1 ab quit 0\n" + d + "1p 3 1 aebfcgd win1 0\r\n" + d +
        "1p 6 1 aebfcgd win1 0\n" +  // damaged: no level 6
        d + "1p 4 2 " + drawn + " draw 4\n" +
        // the master: an abandoned game with the computer's sphere alone ends no streak
        d + "1p 5 1 aebfcgd win1 0\n" + d + "1p 5 1 aebfcgd win1 0\n" + d + "1p 5 2 e quit 0\n" +
        d + "1p 5 1 aebfcgd win1 0 extra\n" + std::string(300, 'x') + "\n" + d +
        "1p 5 1 aebfcgd win1 0\n" +
        // two people: player 1's and player 2's wins, a draw, an abandoned game with one sphere
        d + "2p - 1 aebfcgd win1 0\n" + d + "2p - 1 aebfcgmh win2 0\n" + d + "2p - 2 " + drawn +
        " draw 0\n" + d + "2p - 1 a quit 0\n" + d + "2p - 2 aebfcgd win2 1\n" + d +
        "1p 2 1 aeb";  // cut short while written
    ScratchDir dir;
    writeBytes(dir.path(kRecordsFile), lines);
    RecordTally tally{};
    ASSERT_TRUE(tallyGameRecords(dir.path(kRecordsFile).c_str(), &tally));
    struct Row {
        const char* kind;
        LevelTally want;  // games, wins, losses, draws, abandoned, current, longest, hints
    };
    const Row rows[] = {
        {"level 0", {6, 3, 1, 1, 1, 0, 2, 3}},     {"level 1", {4, 3, 1, 0, 0, 3, 3, 0}},
        {"level 2", {0, 0, 0, 0, 0, 0, 0, 0}},     {"level 3", {2, 1, 0, 0, 1, 1, 1, 0}},
        {"level 4", {1, 0, 0, 1, 0, 0, 0, 4}},     {"level 5", {3, 3, 0, 0, 0, 3, 3, 0}},
        {"two players", {5, 1, 2, 1, 1, 0, 1, 1}},
    };
    for (int32_t i = 0; i <= kRecordedLevelCount; ++i) {
        const LevelTally& got = i < kRecordedLevelCount ? tally.levels[i] : tally.twoPlayers;
        const LevelTally& want = rows[i].want;
        const char* kind = rows[i].kind;
        EXPECT_EQ(got.games, want.games) << kind;
        EXPECT_EQ(got.wins, want.wins) << kind;
        EXPECT_EQ(got.losses, want.losses) << kind;
        EXPECT_EQ(got.draws, want.draws) << kind;
        EXPECT_EQ(got.abandoned, want.abandoned) << kind;
        EXPECT_EQ(got.currentStreak, want.currentStreak) << kind;
        EXPECT_EQ(got.longestStreak, want.longestStreak) << kind;
        EXPECT_EQ(got.hints, want.hints) << kind;
    }
    EXPECT_EQ(tally.skippedLines, 6);
}

// Streaks over results in the order played: W a win, L a loss, D a draw, A a game abandoned
// after the person's first sphere, a one abandoned before it.
TEST(GameRecordStatistics, AWinningStreakEndsAtALossADrawOrAnAbandonedGame) {
    const std::string drawn = drawnGameLetters();
    struct Case {
        const char* results;
        int32_t current, longest;
    };
    const Case cases[] = {
        {"", 0, 0},      {"W", 1, 1},     {"WWW", 3, 3},      {"WWLW", 1, 2},
        {"WWDWW", 2, 2}, {"WWAW", 1, 2},  {"WWaW", 3, 3},     {"WWWLWWD", 0, 3},
        {"LDAa", 0, 0},  {"aWaWa", 2, 2}, {"WLWWWAWW", 2, 3},
    };
    for (const Case& c : cases) {
        RecordTally tally{};
        for (const char* r = c.results; *r; ++r) {
            GameRecord game{};
            switch (*r) {
                case 'W':
                    game = makeRecord(GameKind::onePlayer, 2, 1, kQuickWin,
                                      GameOutcome::player1Wins, 0);
                    break;
                case 'L':
                    game = makeRecord(GameKind::onePlayer, 2, 2, kQuickWin,
                                      GameOutcome::player2Wins, 0);
                    break;
                case 'D':
                    game =
                        makeRecord(GameKind::onePlayer, 2, 1, drawn.c_str(), GameOutcome::draw, 0);
                    break;
                case 'A':
                    game = makeRecord(GameKind::onePlayer, 2, 2, "ab", GameOutcome::abandoned, 0);
                    break;
                default:
                    game = makeRecord(GameKind::onePlayer, 2, 2, "a", GameOutcome::abandoned, 0);
            }
            tallyGameRecord(game, &tally);
        }
        EXPECT_EQ(tally.levels[2].currentStreak, c.current) << c.results;
        EXPECT_EQ(tally.levels[2].longestStreak, c.longest) << c.results;
    }
}

// Clearing the records sets the file aside, replacing an older file set aside, and loses
// nothing: a file that cannot be set aside stays where it is, and no file is nothing to do.
TEST(GameRecordStatistics, ClearingSetsTheFileAsideAndNeverDeletesIt) {
    const std::string games = "2026-12-15T10:30:05 1p 0 1 aebfcgd win1 0\n";
    struct Case {
        const char* name;
        bool file;
        const char* older;  // the .old before: null none, "/" a folder that holds a file
        bool cleared;
    };
    const Case cases[] = {
        {"a first clearing", true, nullptr, true},
        {"an older file set aside", true, "older games\n", true},
        {"no records yet", false, "older games\n", true},
        {"a folder in the way", true, "/", false},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string path = dir.path(kRecordsFile), aside = path + ".old";
        if (c.file) writeBytes(path, games);
        if (c.older && std::string(c.older) == "/") {
            ASSERT_EQ(mkdir(aside.c_str(), 0755), 0);
            writeBytes(aside + "/kept", "kept");
        } else if (c.older) {
            writeBytes(aside, c.older);
        }
        EXPECT_EQ(setGameRecordsAside(path.c_str()), c.cleared) << c.name;
        struct stat info;
        if (!c.file) {
            EXPECT_NE(stat(path.c_str(), &info), 0) << c.name;
            EXPECT_EQ(readBytes(aside), c.older) << c.name << ": the older file stays";
        } else if (c.cleared) {
            EXPECT_NE(stat(path.c_str(), &info), 0) << c.name;
            EXPECT_EQ(readBytes(aside), games) << c.name;
        } else {
            EXPECT_EQ(readBytes(path), games) << c.name;
            EXPECT_EQ(readBytes(aside + "/kept"), "kept") << c.name;
        }
    }
}

}  // namespace
