// Feeds arbitrary bytes to the engine, line by line, as its standard input would. Searches
// run only at the quick levels, the solver for a millisecond and the verdicts on a game's moves
// over a position each, so that one input stays fast; parsing sees every line.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "rules/board.h"
#include "rules/opponent.h"
#include "tools/engine/engine_protocol.h"

namespace {

bool answerIsWellFormed(const char* answer) {
    const size_t length = strnlen(answer, kEngineAnswerCapacity);
    if (length == 0 || length == kEngineAnswerCapacity) return false;
    bool known = false;
    for (const char* prefix :
         {"ok", "error ", "bestmove ", "result ", "value ", "move ", "summary "})
        known = known || std::strncmp(answer, prefix, std::strlen(prefix)) == 0;
    // Only solve and analyse answer more than one line: solve one for each legal peg after the
    // first, analyse one for each move and the counts last.
    const bool analysed =
        std::strncmp(answer, "move ", 5) == 0 || std::strncmp(answer, "summary ", 8) == 0;
    for (const char* line = std::strchr(answer, '\n'); known && line;
         line = std::strchr(line + 1, '\n')) {
        const bool isLast = std::strchr(line + 1, '\n') == nullptr;
        if (analysed)
            known = std::strncmp(line + 1, isLast ? "summary " : "move ", isLast ? 8 : 5) == 0;
        else
            known =
                std::strncmp(answer, "value ", 6) == 0 && std::strncmp(line + 1, "move ", 5) == 0;
    }
    return known;
}

void answerLine(EngineSession* session, const char* line, size_t length) {
    char answer[kEngineAnswerCapacity];
    EngineCommand command;
    const char* reason = nullptr;
    if (!parseEngineCommand(line, length, &command, &reason)) {
        if (!reason) std::abort();
        return;
    }
    if (command.kind == EngineCommandKind::go && session->level > 1) return;
    if (command.kind == EngineCommandKind::quit) return;
    // The solver's figures are not the point here: a millisecond answers in the right form.
    if (command.kind == EngineCommandKind::solve) command.number = 1;
    if (command.kind == EngineCommandKind::analyse) command.positions = 1;
    runEngineCommand(session, command, answer);
    if (!answerIsWellFormed(answer) || !isBoardConsistent(&session->board)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EngineSession session;
    resetEngineSession(&session);
    setGameRandomState(1);
    const char* text = reinterpret_cast<const char*>(data);
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i < size && text[i] != '\n') continue;
        answerLine(&session, text + start, i - start);
        start = i + 1;
    }
    cancelThinking();
    return 0;
}
