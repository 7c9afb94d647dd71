#!/usr/bin/env bash
# Reads the logs of the test command's ctest runs: prints the slowest cases and every case that
# passed only on its second try (a flaky test to find and mend, not to hide), and ends with
# the total as one plain line, "tests: N passed, N failed, N skipped".
# Usage: scripts/test_report.sh LOG...
set -euo pipefail
[[ $# -gt 0 ]] || exit 0
awk '
  # "1/3 Test #1: Name ....   Passed    0.01 sec", or a second try without the count.
  match($0, /Test +#[0-9]+: [^ ]+ /) {
    split(substr($0, RSTART, RLENGTH), words, " ")
    name = words[3]
    run = FILENAME
    sub(/.*ctest-/, "", run)
    sub(/\.log$/, "", run)
    key = run ": " name
    outcome = index($0, "   Passed") ? "passed" : (index($0, "***Skipped") ? "skipped" : "failed")
    if (outcome == "failed") failedOnce[key] = 1
    last[key] = outcome
    if (match($0, /[0-9.]+ sec/)) seconds[key] += substr($0, RSTART, RLENGTH - 4)
  }
  END {
    print "the slowest tests (seconds, every try):"
    sorter = "sort -rn | head -n 10"
    for (key in last) {
      count[last[key]]++
      printf "%8.1f  %s\n", seconds[key], key | sorter
    }
    close(sorter)
    for (key in failedOnce)
      if (last[key] == "passed") flaky = flaky "  " key "\n"
    if (flaky != "") printf "passed only on the second try:\n%s", flaky
    else print "no test needed a second try"
    printf "tests: %d passed, %d failed, %d skipped\n", count["passed"], count["failed"], count["skipped"]
  }' "$@"
