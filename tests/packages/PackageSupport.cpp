/*
 * Helpers that build install directories and package bytes for the package tests. PackageInstall
 * adds the start plug-ins and any named siblings to a temporary install directory, and lists what
 * ends up there and beside it. PackageWriter chains tags and sized blocks into a TvkFileSaver
 * opened on memory; each method returns the writer for the next call, and Bytes or WriteTo take
 * the collected buffer. WriteBytes and ReadBytes move raw bytes between files and vectors in
 * binary mode.
 */
#include "PackageSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace packagetest {

namespace {
}  // namespace

// The start plug-ins are added first, then each extra file in the order given.
PackageInstall::PackageInstall(std::initializer_list<const char*> extraSiblings) {
  AddBuiltPlugins(testsupport::kStartPlugins);
  for (const char* file : extraSiblings) AddSibling(file);
}

void PackageInstall::AddSibling(const std::string& file) { AddBuiltPlugins({file}); }

void PackageInstall::AddTestPlugin(const std::string& file) { AddPlugin(fs::path(VARNEL_TEST_PLUGIN_DIR) / file); }

std::vector<std::string> PackageInstall::AllFiles() const {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(Path())) {
    const std::string name = entry.path().filename().string();
    if (name == "channels.lst" || name == "error.log") continue;
    // Paths are kept relative to the install directory, so the list does not depend on where the
    // temporary directory lives.
    files.push_back(fs::relative(entry.path(), Path()).string());
  }
  // Beside the install directory: where a name with a way up would land.
  for (const auto& entry : fs::directory_iterator(Path().parent_path())) {
    // Only names beside the install directory that contain "evil" are taken, and as full paths, so
    // they cannot clash with the relative names.
    if (entry.path().filename().string().find("evil") != std::string::npos) files.push_back(entry.path().string());
  }
  // Sorting removes the directory iteration order, so two lists can be compared with ==.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<char> TestPluginBytes(const std::string& file) {
  return ReadBytes((fs::path(VARNEL_TEST_PLUGIN_DIR) / file).string());
}

// The saver is opened on memory before any Save call; Bytes later copies out its buffer.
PackageWriter::PackageWriter(EngineInterface* engine) : saver_(engine) { saver_.OpenMemory(); }

PackageWriter& PackageWriter::Tag(const char* tag) {
  saver_.SaveTag(tag);
  return *this;
}

// The untagged form writes the size field and then exactly that many bytes; the tagged overload
// puts the tag in front.
PackageWriter& PackageWriter::Block(const void* data, std::uint32_t size) { return Size(size).Raw(data, size); }

PackageWriter& PackageWriter::Size(std::uint32_t size) {
  saver_.SaveBlockSize(size);
  return *this;
}

PackageWriter& PackageWriter::Raw(const void* data, std::uint32_t size) {
  saver_.SaveDataToFile(data, size);
  return *this;
}

PackageWriter& PackageWriter::Block(const char* tag, const void* data, std::uint32_t size) {
  return Tag(tag).Block(data, size);
}

// The four bytes of the value, in host order, go out as a 4-byte block.
PackageWriter& PackageWriter::Int(const char* tag, std::int32_t value) { return Block(tag, &value, sizeof value); }

PackageWriter& PackageWriter::Text(const char* tag, const std::string& text) {
  // The size counts the terminating zero, so "start.cgr" (9 characters) becomes a 10-byte block.
  return Block(tag, text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
}

PackageWriter& PackageWriter::NeededChannel(const GUID& type, std::int32_t v0, std::int32_t v1, std::int32_t v2) {
  const std::int32_t versions[3] = {v0, v1, v2};
  // The GUID's raw bytes are followed by an untagged 12-byte block holding the three versions.
  return Block("VNDB", &type, sizeof type).Block(versions, sizeof versions);
}

PackageWriter& PackageWriter::Carried(const char* nameTag, const char* sizeTag, const char* dataTag,
                                      const std::string& name, const std::vector<char>& bytes) {
  // Order is name, then size, then data; the size entry holds the byte count, and the data block
  // carries its own size field as well.
  Text(nameTag, name).Int(sizeTag, static_cast<std::int32_t>(bytes.size()));
  return Block(dataTag, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

std::vector<char> PackageWriter::Bytes() {
  const char* data = saver_.GetBuffer();
  // When the saver has no buffer, the result is an empty vector, so nothing is built from a null
  // pointer.
  return data ? std::vector<char>(data, data + saver_.GetBufferSize()) : std::vector<char>();
}

std::string PackageWriter::WriteTo(const std::string& path) {
  WriteBytes(path, Bytes());
  return path;
}

void WriteBytes(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed write fails the test through EXPECT, but the caller still gets its path back and goes
  // on.
  EXPECT_TRUE(out.good()) << "cannot write " << path;
}

std::vector<char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Every byte is read up to end of file; a file that cannot be opened gives an empty vector, not
  // an error.
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace packagetest
