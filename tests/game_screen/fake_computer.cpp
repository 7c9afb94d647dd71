// The scripted computer: each search takes thinkFrames frames and drops the next planned peg;
// each hint takes as many polls and finds hintPeg.
#include "rules/opponent.h"
#include "tests/game_screen/fake_scene.h"

namespace {
FakeComputer computer;
}

FakeComputer& fakeComputer() { return computer; }
void fakeComputerReset() { computer = FakeComputer{}; }

ComputerMoveStatus computerMove(int32_t player, const MoveTarget& target) {
    if (computer.thinkingLeft < 0) computer.thinkingLeft = computer.thinkFrames;
    if (computer.thinkingLeft > 0 || computer.pegs.empty()) {
        if (computer.thinkingLeft > 0) computer.thinkingLeft--;
        return ComputerMoveStatus::thinking;
    }
    const int32_t peg = computer.pegs.front();
    if (!target.drop(target.context, player, peg & 3, peg >> 2))
        return ComputerMoveStatus::thinking;
    computer.pegs.erase(computer.pegs.begin());
    computer.thinkingLeft = -1;
    return ComputerMoveStatus::dropped;
}

void cancelThinking() {
    if (computer.thinkingLeft >= 0 || computer.hintLeft >= 0) computer.cancels++;
    computer.thinkingLeft = -1;
    computer.hintLeft = -1;
}

bool startHint(const BoardState*, int32_t) {
    if (computer.thinkingLeft >= 0 || computer.hintLeft >= 0) return false;
    computer.hintLeft = computer.thinkFrames;
    computer.hintsStarted++;
    return true;
}

HintStatus pollHint(int32_t* peg) {
    if (computer.hintLeft < 0) return HintStatus::none;
    if (computer.hintLeft > 0) {
        computer.hintLeft--;
        return HintStatus::thinking;
    }
    computer.hintLeft = -1;
    *peg = computer.hintPeg;
    return HintStatus::found;
}
