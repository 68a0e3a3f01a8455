#pragma once

namespace viewer {

// The live page: charts of the watched values and the start group's channel
// graph, drawn by its own script from /data and /graph. It fetches nothing
// else, so it works without a network.
const char* LivePageText();

}  // namespace viewer
