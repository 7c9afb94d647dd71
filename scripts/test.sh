#!/usr/bin/env bash
# The game's tests, in two lengths.
#
#   scripts/test.sh          the everyday run (about 19 minutes on two quiet cores): formatting; the
#                            layers' includes; one build with AddressSanitizer and
#                            UndefinedBehaviorSanitizer that runs every test, the end-to-end
#                            games, the data-file faults, the screenshots and the played
#                            session under LeakSanitizer included;
#                            the computer opponent's worker under ThreadSanitizer; every fuzz
#                            target over its seeds and then briefly on new inputs.
#   scripts/test.sh --full   the same, then the plain optimised build's whole run, the played
#                            session under valgrind's memcheck (short and whole), and ten
#                            minutes of fuzzing a target.
#
# Installs what is missing first. At the end: each stage's wall time, the slowest tests, and
# the tests that passed only on their second try.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
full=false
case "${1:-}" in
  --full) full=true ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--full]" >&2; exit 2 ;;
esac
jobs=$(nproc)
# Cases that drive the game each have a display of their own and spend most of their time
# waiting on the game (with one case more than cores the run kept two cores less than half
# busy), so twice as many run at once as there are cores.
test_jobs=${ORBALON_TEST_JOBS:-$((jobs * 2))}
fuzz_seconds=${ORBALON_FUZZ_SECONDS:-$($full && echo 600 || echo 10)}
logs=$root/build-logs
rm -rf "$logs"
mkdir -p "$logs"

# The cases that share one virtual screen (windows that neither click nor read the screen).
# -noreset: a server that restarts whenever its last client leaves refuses a window opening
# in that moment.
in_x() { xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"; }
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

stage_names=()
stage_seconds=()
stage_started=0
current_stage=""
end_stage() {
  if [[ -n "$current_stage" ]]; then
    stage_names+=("$current_stage")
    stage_seconds+=($(($(date +%s) - stage_started)))
  fi
  current_stage=""
}
stage() {
  end_stage
  current_stage="$*"
  stage_started=$(date +%s)
  printf '\n=== %s ===\n' "$*"
}

# run_ctest LOG ARGS...: one ctest run under the shared virtual screen, its output kept in
# build-logs/LOG, which the summary reads. A case that fails is run once more (a virtual
# display now and then loses a window or a press under load; a real fault fails both tries);
# the summary names every case that needed it.
run_ctest() {
  local log=$logs/$1
  shift
  in_x ctest --output-on-failure --repeat until-pass:2 "$@" 2>&1 | tee "$log"
}

summary() {
  end_stage
  printf '\n=== summary ===\n'
  local i
  for i in "${!stage_names[@]}"; do
    printf '%6d s  %s\n' "${stage_seconds[$i]}" "${stage_names[$i]}"
  done
  shopt -s nullglob
  scripts/test_report.sh "$logs"/ctest-*.log || true
}
trap summary EXIT

stage "dependencies"
scripts/install-deps.sh

stage "formatting"
# Every C++ source keeps the look of .clang-format; a file that drifts fails the run.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

stage "layers"
# Each folder includes only its own headers and those of the layers below it.
scripts/check_layers.sh

# Sanitizer builds: line tables are enough for the reports' stacks, and compile and link much
# faster than full debugging information; gold links the many test programs faster than the
# default linker, with the same rules for libraries.
sanitizer_flags=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1"
                 "-DCMAKE_C_FLAGS_DEBUG=-O0 -g1" -DORBALON_BENCH=OFF -DORBALON_WERROR=ON
                 -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold)

stage "build with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan "${sanitizer_flags[@]}" -DORBALON_SANITIZE=address,undefined >/dev/null
# The data generator runs during the build; its leaks at exit do not matter to the game.
ASAN_OPTIONS=detect_leaks=0 cmake --build build-asan -j"$jobs"

stage "tests with AddressSanitizer and UndefinedBehaviorSanitizer"
# Every test, the games and the played session included. The system's SDL, Mesa and D-Bus keep
# some allocations until exit; tests/lsan.supp lists them. Suites named ...ExitTest end their
# program inside the test (death tests); the leak checker breaks down in those children, so
# they run checked for everything else.
#
# intercept_tls_get_addr=0: this runtime's hook on thread-local storage takes a block of
# Mesa's (loaded at run time) that happens to lie at one offset in its page for a header of
# old C libraries, and the leak checker then crashes at exit ("Tracer caught signal 11") after
# the test has passed. Without the hook it reads the threads' storage as the C library says.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
asan_options=abort_on_error=1:intercept_tls_get_addr=0
ASAN_OPTIONS=detect_leaks=1:$asan_options \
  run_ctest ctest-asan.log --test-dir build-asan -j"$test_jobs" --timeout 900 -E 'ExitTest\.'
ASAN_OPTIONS=detect_leaks=0:$asan_options \
  run_ctest ctest-asan-exit.log --test-dir build-asan --timeout 900 -R 'ExitTest\.'
unset UBSAN_OPTIONS LSAN_OPTIONS

stage "worker tests with ThreadSanitizer"
cmake -S . -B build-tsan "${sanitizer_flags[@]}" -DORBALON_SANITIZE=thread >/dev/null
cmake --build build-tsan -j"$jobs" --target tsan_tests
TSAN_OPTIONS=halt_on_error=1 \
  run_ctest ctest-tsan.log --test-dir build-tsan -j"$jobs" -L tsan --timeout 900

if command -v clang++ >/dev/null; then
  stage "fuzz targets: their seeds, then ${fuzz_seconds} s each"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DORBALON_FUZZ=ON -DORBALON_WERROR=ON -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold >/dev/null
  cmake --build build-fuzz -j"$jobs" --target fuzzers
  # The targets are built not to recover from undefined behaviour; halting here as well keeps
  # a report from passing even if a flag goes missing.
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 scripts/fuzz.sh build-fuzz "$fuzz_seconds"
fi

if $full; then
  stage "plain build"
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBALON_WERROR=ON >/dev/null
  cmake --build build -j"$jobs"

  stage "tests in the plain build"
  run_ctest ctest-plain.log --test-dir build -j"$test_jobs" --timeout 900 -E 'LeakSession\.'

  stage "played sessions under valgrind"
  # Each of valgrind's frames is slow: the short session, then the whole one, alone.
  run_ctest ctest-valgrind-short.log --test-dir build --timeout 1800 -R 'LeakSession\.'
  ORBALON_LEAK_SESSION=full \
    run_ctest ctest-valgrind-full.log --test-dir build --timeout 3600 -R 'LeakSession\.'
fi
