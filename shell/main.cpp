// The game program's entry point.
#include "platform/output_redirect.h"
#include "shell/app.h"

int main() {
    redirectOutputToFiles();
    appMain();
}
