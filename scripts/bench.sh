#!/usr/bin/env bash
# Builds the benchmarks and prints every figure, each beside the machine's load: the frame
# cost (empty frame against the busiest game screen), start-up to the first frame and peak
# memory (each against a minimal OpenGL program, in the same run), the processor time the
# idle menu and the game in the background take, and the computer opponent's moves per
# level. Figures only: nothing here passes or fails on a number. Ratios measured in one run
# are what to compare; the absolute figures move with the machine's load.
#   scripts/bench.sh            everything
#   scripts/bench.sh frame      one part: frame, startup, memory, idle or opponent
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${ORBALON_BENCH_BUILD:-build-bench}
jobs=${ORBALON_BENCH_JOBS:-2}
window_title='^Orbalon by Kelvane$'

# Every window of a run on one virtual screen, drawn by Mesa's software renderer; no sound.
in_x() { xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe

section() { printf '\n=== %s ===\n' "$*"; echo "load average: $(cat /proc/loadavg)"; }

# Processor seconds per wall second the process takes over the next `seconds`.
cpu_share() {
  local pid=$1 seconds=$2 hz before after start end
  hz=$(getconf CLK_TCK)
  before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  start=$(date +%s.%N)
  sleep "$seconds"
  after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  end=$(date +%s.%N)
  awk -v t=$((after - before)) -v hz="$hz" -v a="$start" -v b="$end" \
    'BEGIN { printf "%.4f", t / hz / (b - a) }'
}

# Run inside the display: the game in a scratch folder whose Data/ links to the built data,
# past its intro into the menu, left alone; then iconified (its window unmapped), which sends
# it to the background; then closed as a window manager would.
idle_inside_display() {
  local dir pid window
  dir=$(mktemp -d)
  mkdir "$dir/Data"
  for file in "$root/$build/Data/"*; do ln -s "$file" "$dir/Data/"; done
  rm -f "$dir/Data/pimbo.prefs"
  printf 'autohelp = 100\n' > "$dir/Data/pimbo.prefs"
  (cd "$dir" && exec "$root/$build/Orbalon_Full") &
  pid=$!
  window=$(xdotool search --sync --name "$window_title" | head -n 1)
  sleep 3
  xdotool mousemove --window "$window" 4 4 keydown Escape sleep 0.4 keyup Escape
  sleep 5  # the menu's fade-in, then nothing but the menu's own animations
  local delay
  delay=$(sed -n 's/^delayms *= *\([0-9]*\).*/\1/p' "$dir/Data/settings.cfg")
  echo "main menu idle (delayms ${delay:-default}): $(cpu_share "$pid" 10) s of processor per s"
  xdotool windowunmap "$window"
  sleep 2
  echo "in the background (iconified): $(cpu_share "$pid" 10) s of processor per s"
  xdotool windowmap "$window"
  sleep 1
  "$root/$build/x_close_window" >/dev/null 2>&1 || kill "$pid"
  wait "$pid" || true
  rm -rf "$dir"
}

if [[ ${1:-} == --idle-inside-display ]]; then
  idle_inside_display
  exit 0
fi

parts=("${@:-frame startup memory idle opponent}")
parts=(${parts[*]})

scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBALON_BENCH=ON >/dev/null
cmake --build "$build" -j"$jobs" --target Orbalon_Full bench_frame bench_startup bench_memory \
      bench_opponent x_close_window >/dev/null

for part in "${parts[@]}"; do
  case $part in
    frame)
      section "frame cost, delayms 0 (milliseconds per frame)"
      in_x "$build/bench_frame" ;;
    startup)
      section "start-up: process start to the first swapped frame"
      in_x "$build/bench_startup" ;;
    memory)
      section "peak resident memory, and the heap at its peak"
      in_x "$build/bench_memory" ;;
    idle)
      section "idle processor time"
      in_x "$0" --idle-inside-display ;;
    opponent)
      section "computer opponent: one move per level (median and worst)"
      "$build/bench_opponent" --benchmark_counters_tabular=true ;;
    *) echo "unknown part: $part" >&2; exit 2 ;;
  esac
done
