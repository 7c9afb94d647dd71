// The scripted computer: each search takes thinkFrames frames and drops the next planned peg;
// each hint takes as many polls and finds hintPeg; a verdict is never found.
#include "rules/opponent.h"
#include "tests/game_screen/fake_scene.h"

namespace {

FakeComputer computer;

// A search counts as running while its counter is zero or more, since -1 marks none; any of the
// three running blocks a new hint or analysis from starting.
bool searching() {
    return computer.thinkingLeft >= 0 || computer.hintLeft >= 0 || computer.analysedMove >= 0;
}

}  // namespace

FakeComputer& fakeComputer() { return computer; }
void fakeComputerReset() { computer = FakeComputer{}; }

ComputerMoveStatus computerMove(int32_t player, const MoveTarget& target) {
    // The first call of a search arms the countdown; with thinkFrames 2 the calls go 2→1
    // (thinking), 1→0 (thinking), then the third call drops. With no planned pegs it keeps
    // answering thinking.
    if (computer.thinkingLeft < 0) computer.thinkingLeft = computer.thinkFrames;
    if (computer.thinkingLeft > 0 || computer.pegs.empty()) {
        if (computer.thinkingLeft > 0) computer.thinkingLeft--;
        return ComputerMoveStatus::thinking;
    }
    const int32_t peg = computer.pegs.front();
    // A peg packs x in its low two bits and y above them, so peg 6 is x 2, y 1; a refused drop
    // leaves the peg queued and the countdown at 0, so the next call retries it.
    if (!target.drop(target.context, player, peg & 3, peg >> 2))
        return ComputerMoveStatus::thinking;
    computer.pegs.erase(computer.pegs.begin());
    computer.thinkingLeft = -1;
    return ComputerMoveStatus::dropped;
}

void cancelThinking() {
    // A cancel is counted only when some search was running; all three are cleared either way.
    if (searching()) computer.cancels++;
    computer.thinkingLeft = -1;
    computer.hintLeft = -1;
    computer.analysedMove = -1;
}

bool startHint(const BoardState*, int32_t) {
    if (searching()) return false;
    computer.hintLeft = computer.thinkFrames;
    computer.hintsStarted++;
    return true;
}

HintStatus pollHint(int32_t* peg) {
    // Each poll spends one count; at zero the peg is given once and the search ends, so the next
    // poll answers none.
    if (computer.hintLeft < 0) return HintStatus::none;
    if (computer.hintLeft > 0) {
        computer.hintLeft--;
        return HintStatus::thinking;
    }
    computer.hintLeft = -1;
    *peg = computer.hintPeg;
    return HintStatus::found;
}

bool startMoveAnalysis(const GameRecord&, int32_t index, const VerdictLimits&, bool) {
    if (searching()) return false;
    computer.analysedMove = index;
    computer.analysesStarted++;
    return true;
}

// An analysis stays thinking until cancelThinking clears analysedMove.
AnalysisStatus pollMoveAnalysis(MoveAnalysis*) {
    return computer.analysedMove >= 0 ? AnalysisStatus::thinking : AnalysisStatus::none;
}
