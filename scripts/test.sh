#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test layer: unit, GL and end-to-end tests
# under Xvfb; a played session under valgrind's memcheck; the same again with AddressSanitizer
# and UndefinedBehaviorSanitizer; the computer opponent's worker under ThreadSanitizer; a
# bounded run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
fuzz_seconds=${ORBALON_FUZZ_SECONDS:-60}

scripts/install-deps.sh

# All windows of a run share one virtual screen; sound goes nowhere unless a test asks.
# -noreset: a server that restarts whenever its last client leaves refuses a game starting
# in that moment, and the game would then run without a window.
in_x() { xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"; }
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

stage() { printf '\n=== %s ===\n' "$*"; }

stage "formatting"
# Every C++ source keeps the look of .clang-format; a file that drifts fails the run.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

stage "build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBALON_WERROR=ON >/dev/null
cmake --build build -j"$jobs"

stage "tests"
# A test that fails is run once more: the virtual display now and then loses a window or a
# press under load; a real fault fails both runs.
in_x ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600 --repeat until-pass:2 \
  -E 'LeakSession\.' | tee build/ctest.log

stage "leak session under valgrind"
# The scripted session under memcheck: nothing lost, every resource given back at exit. Each
# of valgrind's frames is slow, so it runs alone, the short session (a few minutes).
in_x ctest --test-dir build --output-on-failure --timeout 1800 -R 'LeakSession\.'

stage "tests with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DORBALON_SANITIZE=address,undefined \
      -DORBALON_BENCH=OFF -DORBALON_WERROR=ON >/dev/null
# The data generator runs during the build; its leaks at exit do not matter to the game.
ASAN_OPTIONS=detect_leaks=0 cmake --build build-asan -j"$jobs"
# The system's SDL, Mesa and D-Bus keep some allocations until exit; tests/lsan.supp lists them.
# Suites named ...ExitTest end their program inside the test (death tests); the leak checker
# breaks down in those children, so they run checked for everything else.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  in_x ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 900 -LE no_sanitizer \
             -E 'ExitTest\.' --repeat until-pass:2  # the leak checker itself now and then breaks down
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
  in_x ctest --test-dir build-asan --output-on-failure --timeout 900 -LE no_sanitizer -R 'ExitTest\.'
unset UBSAN_OPTIONS LSAN_OPTIONS

stage "worker tests with ThreadSanitizer"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DORBALON_SANITIZE=thread -DORBALON_BENCH=OFF \
      -DORBALON_WERROR=ON >/dev/null
cmake --build build-tsan -j"$jobs" --target tsan_tests
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -L tsan --timeout 900

if command -v clang++ >/dev/null; then
  stage "fuzz targets, ${fuzz_seconds} s each"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBALON_FUZZ=ON \
        -DORBALON_WERROR=ON >/dev/null
  cmake --build build-fuzz -j"$jobs" --target fuzzers
  # The targets are built not to recover from undefined behaviour; halting here as well keeps
  # a report from passing even if a flag goes missing.
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  for fuzzer in build-fuzz/fuzzers/fuzz_*; do
    [[ -x "$fuzzer" ]] || continue
    name=$(basename "$fuzzer")
    corpus=$(mktemp -d)
    seeds=()
    [[ -d "$root/fuzz/corpus/$name" ]] && seeds+=("$root/fuzz/corpus/$name")
    echo "fuzzing $name"
    "$fuzzer" -max_total_time="$fuzz_seconds" -max_len=70000 -timeout=10 -rss_limit_mb=2048 \
              -print_final_stats=0 "$corpus" "${seeds[@]}" 2>"$corpus.log" \
      || { tail -n 60 "$corpus.log"; exit 1; }
    rm -rf "$corpus" "$corpus.log"
  done
fi

stage "summary"
# ctest's own count of the main run, as one plain line.
read -r failed total < <(sed -n 's/.* tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' build/ctest.log)
echo "tests: $((total - failed)) passed, $failed failed"
