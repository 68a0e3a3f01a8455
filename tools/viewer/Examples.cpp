/*
 * Finds example projects as folders that hold an example.txt card, and turns each readable card
 * into an Example. A folder is left out when its card is missing or too large, or when the card
 * names nothing to play.
 */
#include "Examples.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "FileInput.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

// A card is a few short lines; anything larger is not one.
constexpr std::uintmax_t kLargestCard = 64 * 1024;

// Lines of "key value": "play FILE" (required, a file beside the card),
// "summary TEXT", "watch NAME" (repeatable).
std::optional<Example> ReadCard(const fs::path& folder) {
  std::string text, error;
  if (!toolsupport::ReadRegularFile((folder / "example.txt").string(), kLargestCard, text, error)) return std::nullopt;
  Example example;
  example.name = folder.filename().string();
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // Handles cards saved with CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    const std::string key = line.substr(0, space), value = line.substr(space + 1);
    // The key ends at the first space. A play value with any directory part is ignored, and later
    // play or summary lines replace earlier ones.
    if (key == "play" && fs::path(value).filename() == value) example.play = (folder / value).string();
    else if (key == "summary") example.summary = value;
    else if (key == "watch" && !value.empty()) example.watch.push_back(value);
  }
  if (example.play.empty()) return std::nullopt;
  return example;
}

}  // namespace

std::vector<Example> FindExamples(const std::string& root) {
  std::vector<Example> examples;
  std::error_code error;
  // Listing stops at the first error and keeps the examples found so far.
  for (fs::directory_iterator entry(root, error), end; !error && entry != end; entry.increment(error)) {
    if (!entry->is_directory(error)) continue;
    if (auto example = ReadCard(entry->path())) examples.push_back(std::move(*example));
  }
  std::sort(examples.begin(), examples.end(), [](const Example& a, const Example& b) { return a.name < b.name; });
  return examples;
}

std::optional<Example> FindExample(const std::string& root, const std::string& name) {
  // Only a bare folder name directly below root is accepted; "", "." and ".." are refused, as is
  // any name with directory parts.
  if (name.empty() || name == "." || name == ".." || fs::path(name).filename() != name) return std::nullopt;
  return ReadCard(fs::path(root) / name);
}

}  // namespace viewer
