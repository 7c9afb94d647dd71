#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build: first over its seeds (fuzz/corpus/<target>),
# then on new inputs for SECONDS, as many targets at once as there are cores (each is one
# process on one core). A finding prints the end of the target's log and fails.
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
parallel=${ORBALON_FUZZ_JOBS:-$(nproc)}
findings=$(mktemp -d)
trap 'rm -rf "$findings"' EXIT

# fuzz_one FUZZER: leaves a file in $findings when the target found something.
fuzz_one() {
  local fuzzer=$1 name corpus
  name=$(basename "$fuzzer")
  corpus=$(mktemp -d)
  local seeds=()
  [[ -d "$root/fuzz/corpus/$name" ]] && seeds+=("$root/fuzz/corpus/$name")
  echo "fuzzing $name"
  if ! "$fuzzer" -max_total_time="$seconds" -max_len=70000 -timeout=10 -rss_limit_mb=2048 \
                 -print_final_stats=0 "$corpus" "${seeds[@]}" 2>"$corpus.log"; then
    { echo "=== $name found a fault:"; tail -n 60 "$corpus.log"; } >"$findings/$name"
  fi
  rm -rf "$corpus" "$corpus.log"
}

for fuzzer in "$build"/fuzzers/fuzz_*; do
  [[ -x "$fuzzer" ]] || continue
  while (($(jobs -rp | wc -l) >= parallel)); do wait -n || true; done
  fuzz_one "$fuzzer" &
done
wait
shopt -s nullglob
reports=("$findings"/*)
((${#reports[@]} == 0)) || { cat "${reports[@]}"; exit 1; }
