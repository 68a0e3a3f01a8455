#!/usr/bin/env bash
# Sets up, builds and runs the project's main job: the viewer plays the demo
# project the build packed (examples/demo) for 100 frames, prints the watched
# value "Position" per frame, writes it to a CSV file and draws it as a chart.
# Further arguments go to the viewer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VARNEL_BUILD_DIR:-$root/build}"
jobs="${VARNEL_JOBS:-$(nproc)}"
demo="$build/examples/demo"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVARNEL_BUILD_TESTS=OFF
cmake --build "$build" -j "$jobs"
"$build/bin/varnel-viewer" "$demo/demo.vnl" --frames 100 --watch Position \
  --csv "$demo/position.csv" --plot "$demo/position.png" "$@"
cat <<DONE

The chart of "Position": $demo/position.png (the values: $demo/position.csv)
Watch the demo live in a browser: $build/bin/varnel-viewer --serve 8080
  and open http://127.0.0.1:8080/ while it plays (--help lists every option)
DONE
