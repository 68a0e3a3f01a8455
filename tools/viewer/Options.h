#pragma once

#include <optional>
#include <string>
#include <vector>

namespace viewer {

struct Options {
  std::string project;
  std::string example;  // --example NAME
  bool listExamples = false;
  std::string installDir;
  std::string settingsKey = "Software\\Varnel\\Viewer";
  std::optional<long> frames;
  std::optional<double> seconds;
  std::optional<double> fps;
  std::vector<std::string> watch;
  long every = 1;
  std::string csvFile;
  std::string plotFile;
  std::optional<int> servePort;
  bool trackCalls = false;
  bool verbose = false;
};

// Reads the command line into `options`. Nothing when the viewer is to run;
// else the status to exit with (0 after --help, 64 after a message).
std::optional<int> ParseOptions(int argc, char** argv, Options& options);

// Once the project is chosen (an example brings its own watched values):
// --csv and --plot need a watched value. Else as ParseOptions.
std::optional<int> CheckWatchedOutputs(const Options& options);

// Writes "varnel-viewer: PROBLEM" and a pointer to --help; the usage status.
int Refuse(const std::string& problem);

}  // namespace viewer
