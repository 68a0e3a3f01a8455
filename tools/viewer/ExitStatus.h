#pragma once

// The viewer's own exit statuses, beside LoadProject's codes 0 to 4.

namespace viewer {

constexpr int kExitEngineFailed = 5;  // also: an output cannot be written, the port cannot be had
constexpr int kExitAbandoned = 6;     // a frame never returned after the run should have ended
constexpr int kExitUsage = 64;

}  // namespace viewer
