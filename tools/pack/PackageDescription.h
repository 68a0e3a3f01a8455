#pragma once

// What goes into a project package, read from the command line.

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <EngineCore/foundation/Guid.h>

class EngineInterface;

namespace buildtools {

struct NeededChannel {
  GUID type{};
  std::array<std::int32_t, 3> lowestVersions{0, 0, 0};
  std::string carriedFile;  // empty: the package carries no plug-in for it
};

struct PackageDescription {
  std::string startGroup;
  std::string output;
  std::optional<std::int32_t> minEngine;
  bool keepRunning = false;
  std::vector<NeededChannel> needs;
  std::vector<std::string> libraries;
  // The other group files of the project; with them the start group and these
  // are placed beside the package, keeping their places relative to the start
  // group's folder.
  std::vector<std::string> groups;
  std::string installDir;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the command line into `package`. Nothing when the package is to be
// written; else the status to exit with (0 after --help, `usageStatus` after
// a message on standard error).
std::optional<int> ParsePackArguments(int argc, char** argv, PackageDescription& package, int usageStatus);

// Writes the package with the engine's saver; a message on failure.
std::optional<std::string> WritePackage(EngineInterface* engine, const PackageDescription& package);

// Places the project's group files beside the package (see `groups`) and
// answers the path of the start group to name in the package; a message
// when a file is missing, not a channel group, outside the start group's
// folder, or would be replaced by the copy of another, before anything is
// copied.
struct PlacedGroups {
  std::string startGroup;
  std::optional<std::string> error;
};
PlacedGroups PlaceProjectGroups(const PackageDescription& package);

}  // namespace buildtools
