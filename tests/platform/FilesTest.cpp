/*
 * Tests the platform file wrappers against std::filesystem: path conversion, existence and
 * attributes, appends, whole-file reads with a size limit, atomic replacement, removal, and
 * listing plain files. Most calls are given the engine's backslash spelling of a real path from
 * EngineForm, to show that the wrappers convert it. Tests that rely on permission bits first probe
 * whether a read-only directory really refuses a write, and skip when it does not. Each test works
 * in its own TempDir.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "TestBasics.h"
#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps "\r\n" as written; a missing file gives an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// The engine's own spelling of a native path.
std::string EngineForm(const fs::path& path) {
  std::string text = path.string();
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

std::vector<std::string> NamesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  return names;
}

// Permission bits do not stop the superuser; a probe tells whether they stop us.
bool PermissionsAreEnforced(const fs::path& readOnlyDirectory) {
  // If the probe can be created, the bits are not enforced. The probe is removed either way, so
  // the directory stays as it was.
  const fs::path probe = readOnlyDirectory / "probe";
  std::ofstream out(probe);
  const bool written = out.good();
  out.close();
  fs::remove(probe);
  return !written;
}

}  // namespace

TEST(Paths, NativePathTurnsBackslashesIntoSlashes) {
  EXPECT_EQ(platform::NativePath("\\a\\b/c\\d.cgr"), "/a/b/c/d.cgr");
  EXPECT_EQ(platform::NativePath("..\\x\\f.cgr"), "../x/f.cgr");
  EXPECT_EQ(platform::NativePath("/already/native"), "/already/native");
  // A null path gives an empty string.
  EXPECT_EQ(platform::NativePath(nullptr), "");
  EXPECT_EQ(platform::CurrentDirectory(), fs::current_path().string());
}

TEST(Files, ExistenceAndAttributesAcceptBothPathForms) {
  testsupport::TempDir dir;
  const fs::path file = dir.Path() / "file.txt";
  WriteFile(file, "x");
  // Each check is run on both spellings of the same file.
  for (const std::string& form : {file.string(), EngineForm(file)}) {
    EXPECT_TRUE(platform::FileExists(form.c_str())) << form;
    EXPECT_EQ(platform::FileAttributes(form.c_str()) & platform::kFileAttributeReadOnly, 0u) << form;
  }
  // FileExists is false for a directory, and DirectoryExists is false for a file, so each one
  // answers only for its own kind.
  EXPECT_FALSE(platform::FileExists(dir.Path().string().c_str()));
  EXPECT_TRUE(platform::DirectoryExists(EngineForm(dir.Path()).c_str()));
  EXPECT_FALSE(platform::DirectoryExists(file.string().c_str()));
  EXPECT_FALSE(platform::FileExists((dir.Path() / "missing").string().c_str()));
  EXPECT_FALSE(platform::FileExists(nullptr));
  EXPECT_EQ(platform::FileAttributes((dir.Path() / "missing").string().c_str()), 0u);
}

TEST(Files, FileTheProcessCannotWriteIsReadOnly) {
  testsupport::TempDir dir;
  const fs::path locked = dir.Path() / "locked";
  fs::create_directory(locked);
  // Read and execute without write allow listing but not creating. Full rights come back before
  // any skip, so the directory can still be removed.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  const bool enforced = PermissionsAreEnforced(locked);
  fs::permissions(locked, fs::perms::owner_all);
  if (!enforced) GTEST_SKIP() << "running with rights that ignore permission bits";

  const fs::path file = dir.Path() / "file.txt";
  WriteFile(file, "x");
  // With owner_read alone the file exists but cannot be written, and the attributes report it as
  // read-only.
  fs::permissions(file, fs::perms::owner_read);
  EXPECT_EQ(platform::FileAttributes(file.string().c_str()) & platform::kFileAttributeReadOnly,
            platform::kFileAttributeReadOnly);
}

TEST(Files, AppendCreatesTheFileAndAddsAtTheEnd) {
  testsupport::TempDir dir;
  const fs::path file = dir.Path() / "error.log";
  const std::string path = EngineForm(file);
  // The first append creates the file, and each call adds its 5 bytes after the last.
  ASSERT_TRUE(platform::AppendToFile(path.c_str(), "one\r\n", 5));
  ASSERT_TRUE(platform::AppendToFile(path.c_str(), "two\r\n", 5));
  EXPECT_EQ(ReadFile(file), "one\r\ntwo\r\n");
  // A missing parent directory makes the append fail rather than be created.
  EXPECT_FALSE(platform::AppendToFile((dir.Path() / "no" / "such.log").string().c_str(), "x", 1));
}

TEST(Files, ConcurrentAppendsKeepEveryLineWhole) {
  testsupport::TempDir dir;
  const std::string path = dir.File("shared.log");
  constexpr int kThreads = 4;
  constexpr int kLines = 200;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&path, t] {
      // Each thread writes its own letter, 100 times with a newline: 101 bytes per call.
      const std::string line = std::string(100, static_cast<char>('a' + t)) + "\n";
      for (int i = 0; i < kLines; ++i) platform::AppendToFile(path.c_str(), line.data(), line.size());
    });
  }
  for (std::thread& writer : writers) writer.join();

  std::ifstream in(path);
  int count = 0;
  // Each line must be exactly 100 of one letter, so a mix means two appends interleaved. The count
  // of 4 × 200 = 800 shows that no line was lost.
  for (std::string line; std::getline(in, line); ++count) {
    ASSERT_EQ(line.size(), 100u);
    ASSERT_EQ(line.find_first_not_of(line[0]), std::string::npos) << "interleaved line";
  }
  EXPECT_EQ(count, kThreads * kLines);
}

TEST(Files, ReadWholeFileHonoursTheSizeLimit) {
  testsupport::TempDir dir;
  const fs::path file = dir.Path() / "data.bin";
  const std::string content(100, 'z');
  WriteFile(file, content);
  std::vector<char> out;

  // A 100-byte file reads at a limit of 100 and is refused at 99, so the limit is inclusive.
  ASSERT_TRUE(platform::ReadWholeFile(EngineForm(file).c_str(), out, 100));
  EXPECT_EQ(std::string(out.begin(), out.end()), content);
  // The buffer is filled first, so a refused read can be seen to leave it untouched.
  out.assign({'k', 'e', 'p', 't'});
  EXPECT_FALSE(platform::ReadWholeFile(file.string().c_str(), out, 99));
  EXPECT_EQ(std::string(out.begin(), out.end()), "kept") << "a refused read leaves the buffer alone";
  EXPECT_FALSE(platform::ReadWholeFile((dir.Path() / "missing").string().c_str(), out));
  EXPECT_FALSE(platform::ReadWholeFile(dir.Path().string().c_str(), out)) << "a directory is no file";

  WriteFile(file, "");
  // An empty file reads at a limit of 0 and leaves the buffer empty.
  ASSERT_TRUE(platform::ReadWholeFile(file.string().c_str(), out, 0));
  EXPECT_TRUE(out.empty());
}

TEST(Files, WriteFileAtomicallyReplacesTheTargetAndLeavesNothingElse) {
  testsupport::TempDir dir;
  const fs::path file = dir.Path() / "channels.lst";
  const std::string path = EngineForm(file);
  ASSERT_TRUE(platform::WriteFileAtomically(path.c_str(), "old", 3));
  ASSERT_TRUE(platform::WriteFileAtomically(path.c_str(), "new content", 11));
  EXPECT_EQ(ReadFile(file), "new content");
  // Null data with size 0 leaves an empty file.
  ASSERT_TRUE(platform::WriteFileAtomically(path.c_str(), nullptr, 0));
  EXPECT_EQ(ReadFile(file), "");
  // Only the target remains; no temporary file is left beside it.
  EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"channels.lst"});
}

TEST(Files, WriteFileAtomicallyKeepsWhatWasThereWhenItFails) {
  testsupport::TempDir dir;
  // The target is a directory with contents: the rename must fail, and the
  // directory and its contents stay as they were.
  const fs::path target = dir.Path() / "target";
  fs::create_directory(target);
  WriteFile(target / "inside", "precious");
  EXPECT_FALSE(platform::WriteFileAtomically(target.string().c_str(), "data", 4));
  EXPECT_TRUE(fs::is_directory(target));
  EXPECT_EQ(ReadFile(target / "inside"), "precious");
  EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"target"}) << "the temporary file is removed";

  // A missing parent directory and a null path both fail.
  EXPECT_FALSE(platform::WriteFileAtomically((dir.Path() / "missing" / "f").string().c_str(), "data", 4));
  EXPECT_FALSE(platform::WriteFileAtomically(nullptr, "data", 4));
}

TEST(Files, WriteFileAtomicallyInUnwritableDirectoryKeepsTheOldFile) {
  testsupport::TempDir dir;
  const fs::path locked = dir.Path() / "locked";
  fs::create_directory(locked);
  WriteFile(locked / "file", "old");
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  const bool enforced = PermissionsAreEnforced(locked);
  // The write is tried while the directory is locked. Its result is checked only after the rights
  // are restored and the possible skip.
  const bool written = platform::WriteFileAtomically((locked / "file").string().c_str(), "new", 3);
  fs::permissions(locked, fs::perms::owner_all);
  if (!enforced) GTEST_SKIP() << "running with rights that ignore permission bits";
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadFile(locked / "file"), "old");
}

TEST(Files, RemoveFile) {
  testsupport::TempDir dir;
  const fs::path file = dir.Path() / "gone";
  WriteFile(file, "x");
  EXPECT_TRUE(platform::RemoveFile(EngineForm(file).c_str()));
  EXPECT_FALSE(fs::exists(file));
  // A second removal of the same file fails.
  EXPECT_FALSE(platform::RemoveFile(EngineForm(file).c_str()));
}

TEST(Files, ListPlainFilesInByteOrder) {
  testsupport::TempDir dir;
  for (const char* name : {"b.dll", "a.dll", "B.dll", "a.dll.bak", "\xc3\xa9.dll", "Z"}) WriteFile(dir.Path() / name, "x");
  fs::create_directory(dir.Path() / "c.dll");
  fs::create_symlink(dir.Path() / "a.dll", dir.Path() / "link.dll");
  fs::create_symlink(dir.Path() / "nowhere", dir.Path() / "dangling.dll");
  // A link to a file counts as a plain file. A dangling link, a directory and a link to a
  // directory are left out.
  fs::create_directory_symlink(dir.Path() / "c.dll", dir.Path() / "dirlink.dll");

  // Byte order puts uppercase before lowercase, and "a.dll" before "a.dll.bak" because it is a
  // prefix. The name that begins with a byte above ASCII comes last.
  const std::vector<std::string> expected = {"B.dll", "Z", "a.dll", "a.dll.bak", "b.dll", "link.dll", "\xc3\xa9.dll"};
  EXPECT_EQ(platform::ListPlainFiles(EngineForm(dir.Path()).c_str()), expected);
  // A missing directory and a null path both give an empty list.
  EXPECT_TRUE(platform::ListPlainFiles((dir.Path() / "missing").string().c_str()).empty());
  EXPECT_TRUE(platform::ListPlainFiles(nullptr).empty());
}
