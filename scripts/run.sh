#!/usr/bin/env bash
# Sets up, builds and runs the project's main job: the viewer plays the two
# projects the build packed. The demo project (examples/demo) runs for 100
# frames and prints the watched value "Position"; the physics demo
# (examples/physics) runs for 150 frames and prints the ball's height, the
# box's x and the pendulum's angle. Each writes its values to a CSV file and
# draws them in an SVG plot beside its package. Further arguments go to both
# runs of the viewer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VARNEL_BUILD_DIR:-$root/build}"
jobs="${VARNEL_JOBS:-$(nproc)}"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVARNEL_BUILD_TESTS=OFF
cmake --build "$build" -j "$jobs"
"$build/bin/varnel-viewer" "$build/examples/demo/demo.vnl" --frames 100 --watch Position \
  --csv "$build/examples/demo/position.csv" --plot "$build/examples/demo/position.svg" "$@"
"$build/bin/varnel-viewer" "$build/examples/physics/physics.vnl" --frames 150 \
  --watch "Ball height" --watch "Box x" --watch "Pendulum angle" \
  --csv "$build/examples/physics/physics.csv" --plot "$build/examples/physics/physics.svg" "$@"
