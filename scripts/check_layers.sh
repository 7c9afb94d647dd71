#!/usr/bin/env bash
# Fails on an include that reaches up the game's layers: a file in a layer's folder may include
# headers of its own folder and of the layers below it only. The layers, lowest first, are the
# list ORBALON_LAYERS in the root CMakeLists.txt. tests/, bench/, fuzz/ and tools/ are no layers
# and may include anything. Foundation and rules include no SDL, OpenGL or X header.
#
#   scripts/check_layers.sh [SOURCE_DIR]   prints each upward include as FILE:LINE: INCLUDE
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"

layers=$(sed -n 's/^set(ORBALON_LAYERS \(.*\))$/\1/p' CMakeLists.txt)
if [[ -z "$layers" ]]; then
  echo "check_layers: no set(ORBALON_LAYERS ...) line in CMakeLists.txt" >&2
  exit 2
fi
declare -A rank
i=0
for layer in $layers; do
  rank[$layer]=$i
  i=$((i + 1))
done

found=0
for layer in $layers; do
  [[ -d $layer ]] || continue
  while IFS=: read -r file line text; do
    target=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"/]*\)\/.*/\1/p' <<<"$text")
    [[ -n "$target" && -n "${rank[$target]:-}" ]] || continue
    if ((rank[$target] > rank[$layer])); then
      echo "$file:$line: $layer/ includes ${text#*#include } from $target/, a layer above it"
      found=1
    fi
  done < <(grep -rn --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$layer" || true)
done
# What ORBALON_LOGIC_ONLY builds must compile where no window, sound or X library is installed.
for layer in foundation rules; do
  while IFS=: read -r file line text; do
    echo "$file:$line: $layer/ includes ${text#*#include }, which the build without a window lacks"
    found=1
  done < <(grep -rnE --include='*.h' --include='*.cpp' \
             '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(SDL|GL|X11)/' "$layer" || true)
done

if ((found)); then
  echo "check_layers: includes across the layers found (layers, lowest first: $layers)" >&2
  exit 1
fi
echo "check_layers: every include stays within its layer or goes below (layers: $layers)"
