#pragma once

#include <optional>
#include <string>
#include <vector>

namespace viewer {

// An example project as its card "example.txt" describes it.
struct Example {
  std::string name;     // its folder's name
  std::string play;     // the file to play, full path
  std::string summary;  // one line about it; may be empty
  std::vector<std::string> watch;  // values worth watching
};

// The examples in the folders below `root` that carry a readable card, by name.
std::vector<Example> FindExamples(const std::string& root);

// The example of that name, if there is one.
std::optional<Example> FindExample(const std::string& root, const std::string& name);

// The example played when the viewer is given no project.
inline constexpr const char* kDefaultExample = "demo";

}  // namespace viewer
