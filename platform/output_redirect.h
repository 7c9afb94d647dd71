// Program entry glue: the game's standard output and error go to "stdout.txt" and
// "stderr.txt" in the directory it starts in, and each file is removed at exit when the
// game wrote nothing to it. The launcher takes a remaining "stderr.txt" as a sign of trouble.
#pragma once

// Redirects both streams into files in the current directory and registers their removal
// at process exit when empty. Call first thing, before anything else registers at exit.
void redirectOutputToFiles();
