/*
 * Checks and reads everything a package needs, places the group files, then writes the package
 * through the engine's TvkFileSaver as a sequence of tagged blocks. WritePackage returns a message
 * before the output is opened when a carried file cannot be read or the groups cannot be placed.
 * Writer is a thin wrapper over the saver, and every count and size in the package is written as a
 * 32-bit int.
 */
#include <cstdint>
#include <filesystem>
#include <vector>

#include <EngineCore/group/TvkFile.h>

#include "FileInput.h"
#include "PackageDescription.h"

namespace buildtools {
namespace fs = std::filesystem;
namespace {

// The loader keeps start group names below 400 bytes.
constexpr std::size_t kMaxStartGroupChars = 399;
// The largest int32 value, so a carried file's byte count fits the int32 size blocks VCAS and
// VDLS.
constexpr std::uintmax_t kMaxCarriedBytes = 0x7FFFFFFF;

// The start group's name as the loader resolves it: relative to the package's
// directory, in the engine's backslash form.
std::string StartGroupName(const std::string& group, const std::string& package) {
  std::error_code error;
  const fs::path packageDir = fs::absolute(package, error).parent_path();
  // Example: package "out/p.vnl" and group "out/groups/start.cgr" give "groups/start.cgr", which
  // becomes "groups\start.cgr"; a group outside the package folder gets leading ".." parts. When
  // no relative path exists, the text as given is used.
  fs::path relative = fs::absolute(group, error).lexically_normal().lexically_relative(packageDir.lexically_normal());
  std::string name = relative.empty() ? group : relative.string();
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

class Writer {
 public:
  explicit Writer(EngineInterface* engine) : saver_(engine) {}
  bool Open(const std::string& path) { return saver_.OpenSaveFile(path.c_str(), false); }
  bool Close() { return saver_.CloseSaveFile(); }
  void Text(const char* tag, const std::string& text) {
    // The size includes the terminating NUL, so each text block is stored as a C string.
    saver_.SaveBlock(tag, text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
  }
  void Int(const char* tag, std::int32_t value) { saver_.SaveBlock(tag, &value, sizeof value); }
  void Bytes(const char* tag, const std::vector<char>& bytes) {
    saver_.SaveBlock(tag, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }
  void Lone(const char* tag) { saver_.SaveTag(tag); }
  void Needed(const NeededChannel& entry) {
    saver_.SaveBlock("VNDB", &entry.type, sizeof entry.type);
    saver_.SaveBlockSize(sizeof entry.lowestVersions);
    saver_.SaveDataToFile(entry.lowestVersions.data(), sizeof entry.lowestVersions);
  }

 private:
  TvkFileSaver saver_;
};

struct CarriedFile {
  std::string name;
  std::vector<char> bytes;
};

std::optional<std::string> ReadCarried(const std::string& path, CarriedFile& file) {
  if (path.empty()) return std::nullopt;
  std::vector<char> bytes;
  std::string error;
  if (!toolsupport::ReadRegularFile(path, kMaxCarriedBytes, bytes, error)) return error;
  if (bytes.empty()) return path + " is empty";
  file = {fs::path(path).filename().string(), std::move(bytes)};
  return std::nullopt;
}

}  // namespace

std::optional<std::string> WritePackage(EngineInterface* engine, const PackageDescription& package) {
  std::error_code error;
  if (!fs::is_regular_file(package.startGroup, error)) return "the start group " + package.startGroup + " does not exist";
  // Every carried file is read before anything is written, so a bad one
  // leaves no half-written package behind.
  std::vector<CarriedFile> plugins(package.needs.size()), libraries(package.libraries.size());
  for (std::size_t i = 0; i < package.needs.size(); ++i)
    if (auto error = ReadCarried(package.needs[i].carriedFile, plugins[i])) return error;
  for (std::size_t i = 0; i < package.libraries.size(); ++i)
    if (auto error = ReadCarried(package.libraries[i], libraries[i])) return error;
  // Copies the group files beside the package before the output is opened; when groups are given,
  // the returned start group is the copy's path.
  const PlacedGroups placed = PlaceProjectGroups(package);
  if (placed.error) return placed.error;
  const std::string startName = StartGroupName(placed.startGroup, package.output);
  if (startName.size() > kMaxStartGroupChars)
    return "the start group name \"" + startName + "\" is longer than 399 characters";

  Writer writer(engine);
  if (!writer.Open(package.output)) return "cannot create " + package.output;
  writer.Text("VSGR", startName);
  if (package.minEngine) writer.Int("VMEV", *package.minEngine);
  if (package.keepRunning) writer.Lone("VFKR");
  // The count block is also written when only libraries are carried, with a need count of 0.
  if (!package.needs.empty() || !package.libraries.empty()) {
    writer.Int("VDDC", static_cast<std::int32_t>(package.needs.size()));
    for (std::size_t i = 0; i < package.needs.size(); ++i) {
      writer.Needed(package.needs[i]);
      // An empty name means this need carries no plug-in, because ReadCarried left the default
      // entry; only its VNDB block is written.
      if (plugins[i].name.empty()) continue;
      writer.Text("VCAN", plugins[i].name);
      writer.Int("VCAS", static_cast<std::int32_t>(plugins[i].bytes.size()));
      writer.Bytes("VCAF", plugins[i].bytes);
    }
  }
  if (!package.libraries.empty()) {
    writer.Int("VDGC", static_cast<std::int32_t>(libraries.size()));
    for (const CarriedFile& library : libraries) {
      // The library's file name is written twice, under VDDF and under VDLN.
      writer.Text("VDDF", library.name);
      writer.Text("VDLN", library.name);
      writer.Int("VDLS", static_cast<std::int32_t>(library.bytes.size()));
      writer.Bytes("VDLF", library.bytes);
    }
  }
  if (!writer.Close()) return "cannot write " + package.output;
  return std::nullopt;
}

}  // namespace buildtools
