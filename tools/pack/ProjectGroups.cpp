// The group files of a project beside its package: public calls name the
// files of the groups they load relative to their own group's file, so the
// groups keep their places relative to one another, and the start group's
// folder becomes the package's folder.

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "OutputFiles.h"
#include "PackageDescription.h"

namespace buildtools {
namespace fs = std::filesystem;
namespace {

// A group stream starts with "TVKG", or with the translation headers of
// another installation.
bool IsGroupFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char tag[4] = {};
  if (!in.read(tag, sizeof tag)) return false;
  const std::string first(tag, sizeof tag);
  return first == "TVKG" || first == "TRNF";
}

struct Placement {
  std::string name;  // as the command line gave it
  fs::path source;
  fs::path target;
};

// A copy whose target is another of the project's groups would replace that
// group before it is read (a package folder inside the start group's folder
// makes "a.cgr" land on "out/a.cgr").
std::optional<std::string> RefuseCopyOverAnotherGroup(const std::vector<Placement>& placements) {
  for (const Placement& copy : placements) {
    for (const Placement& other : placements) {
      if (toolsupport::SameFile(other.source.string(), copy.source.string())) continue;
      if (toolsupport::SameFile(copy.target.string(), other.source.string()))
        return "the copy of " + copy.name + " would replace the group " + other.name + "; it is not overwritten";
    }
  }
  return std::nullopt;
}

// The copy replaces the file only once complete.
std::optional<std::string> Copy(const Placement& placement) {
  std::error_code error;
  fs::create_directories(placement.target.parent_path(), error);
  fs::path partial = placement.target;
  partial += ".partial";
  fs::copy_file(placement.source, partial, fs::copy_options::overwrite_existing, error);
  if (!error) fs::rename(partial, placement.target, error);
  if (!error) return std::nullopt;
  fs::remove(partial, error);
  return "cannot write " + placement.target.string();
}

}  // namespace

PlacedGroups PlaceProjectGroups(const PackageDescription& package) {
  if (package.groups.empty()) return {package.startGroup, std::nullopt};
  std::error_code error;
  const fs::path start = fs::absolute(package.startGroup, error).lexically_normal();
  const fs::path startFolder = start.parent_path();
  const fs::path packageFolder = fs::absolute(package.output, error).lexically_normal().parent_path();

  std::vector<std::string> files{package.startGroup};
  files.insert(files.end(), package.groups.begin(), package.groups.end());
  std::vector<Placement> placements;
  for (const std::string& file : files) {
    const fs::path source = fs::absolute(file, error).lexically_normal();
    if (!fs::is_regular_file(source, error)) return {{}, "the group " + file + " does not exist"};
    if (!IsGroupFile(source)) return {{}, file + " is not a channel group file"};
    const fs::path relative = source.lexically_relative(startFolder);
    if (relative.empty() || *relative.begin() == "..")
      return {{}, "the group " + file + " is not inside the start group's folder " + startFolder.string()};
    placements.push_back({file, source, packageFolder / relative});
  }
  if (auto refusal = RefuseCopyOverAnotherGroup(placements)) return {{}, refusal};
  for (const Placement& placement : placements) {
    if (fs::equivalent(placement.source, placement.target, error)) continue;
    if (auto failure = Copy(placement)) return {{}, failure};
  }
  return {placements.front().target.string(), std::nullopt};
}

}  // namespace buildtools
