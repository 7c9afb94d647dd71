#include "platform/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

namespace {

struct DisplayLoss {
    void (*onLoss)() = nullptr;
    int status = 1;
};
DisplayLoss loss;

// Xlib ends the process itself when this returns: it never does.
int onBrokenConnection(Display*) {
    if (loss.onLoss) loss.onLoss();
    _exit(loss.status);
}

}  // namespace

void setDisplayLossAction(void (*onLoss)(), int status) {
    loss.onLoss = onLoss;
    loss.status = status;
}

void watchDisplayLoss() { XSetIOErrorHandler(onBrokenConnection); }
