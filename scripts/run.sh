#!/usr/bin/env bash
# Sets up, builds and runs the project's main job: the viewer plays the two
# projects the build packed. The demo project (examples/demo) runs for 100
# frames and prints the watched value "Position"; the physics demo
# (examples/physics) runs for 150 frames and prints the ball's height, the
# box's x and the pendulum's angle. Each writes its values to a CSV file and
# draws them as a chart beside its package. Further arguments go to both runs
# of the viewer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VARNEL_BUILD_DIR:-$root/build}"
jobs="${VARNEL_JOBS:-$(nproc)}"
demo="$build/examples/demo"
physics="$build/examples/physics"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVARNEL_BUILD_TESTS=OFF
cmake --build "$build" -j "$jobs"
"$build/bin/varnel-viewer" "$demo/demo.vnl" --frames 100 --watch Position \
  --csv "$demo/position.csv" --plot "$demo/position.png" "$@"
"$build/bin/varnel-viewer" "$physics/physics.vnl" --frames 150 \
  --watch "Ball height" --watch "Box x" --watch "Pendulum angle" \
  --csv "$physics/physics.csv" --plot "$physics/physics.png" "$@"
cat <<DONE

The charts: $demo/position.png and $physics/physics.png (the values beside them, .csv)
Watch the demo live in a browser: $build/bin/varnel-viewer --serve 8080
  and open http://127.0.0.1:8080/ while it plays (--help lists every option)
DONE
