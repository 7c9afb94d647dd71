// Stands in for the game: appends how it was started to "started.txt" in its current
// directory, leaves the error text behind as "stderr.txt" when given one, and ends with
// the given status, or by SIGTERM when told "signal".
// Usage: launcher_stand_in [status|signal [error text]]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (FILE* log = std::fopen("started.txt", "a")) {
        for (int i = 0; i < argc; ++i) std::fprintf(log, "%s\n", argv[i]);
        std::fclose(log);
    }
    if (argc > 2) {
        if (FILE* errors = std::fopen("stderr.txt", "w")) {
            std::fputs(argv[2], errors);
            std::fclose(errors);
        }
    }
    if (argc > 1 && std::strcmp(argv[1], "signal") == 0) std::raise(SIGTERM);
    return argc > 1 ? std::atoi(argv[1]) : 0;
}
