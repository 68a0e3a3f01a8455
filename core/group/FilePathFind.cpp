/*
 * Converts paths between a form relative to a stored source path and a complete form, and offers
 * helpers that count and pick out folders. SetSourcePath must come first, since
 * GetValidRelativeDir and GetCompleteFilePath read sourcePath_. These two build their text as
 * std::string on the drive view of the paths: PrepareName and Resolve make it complete, and
 * RelativeTo makes it relative. The result is then stored in filePath_, which the next such call
 * overwrites. The other methods mostly check for null and pass to path_text functions.
 */
#include "FilePathFind.h"

#include <string>
#include <string_view>

#include "Tvk_ChannelGroup.h"
#include "engine/EngineInterface.h"
#include "foundation/BoundedText.h"
#include "internal/PathText.h"
#include "platform/Platform.h"

using namespace path_text;

namespace {

// The base for paths that start with ".": the process's current directory in
// the engine's backslash form.
std::string CurrentDirectoryBase() {
  std::string base = NormaliseSeparators(platform::CurrentDirectory());
  // A longer current directory is truncated, not rejected, so the base is shortened rather than
  // failing.
  if (base.size() > kPathChars) base.resize(kPathChars);
  return base;
}

// A caller's path as the computations see it: complete, normalised.
std::string Normalised(std::string_view path) {
  // The current directory is the base for a leading dot, so the same relative input resolves
  // differently when the process's directory changes.
  return MakeValidFilePath(AnchorRelative(path), CurrentDirectoryBase());
}

void AppendFolder(std::string& result, std::string_view name) {
  result.append(name);
  result.push_back('\\');
}

// What kind of relative name GetCompleteFilePath resolves, after its
// separators are in engine form.
enum class NameKind { InSourceFolder, AboveSourceFolder, OnSourceDrive };

struct PreparedName {
  std::string text;
  NameKind kind;
};

// "." and ".." name folders; "\x" lies on the source's drive; every other
// name, whatever it starts with, lies in the source folder.
PreparedName PrepareName(std::string_view name) {
  std::string r = NormaliseSeparators(name);
  // Bare "." and ".." get a trailing backslash so the prefix tests below class them as folders.
  if (r == ".") r = ".\\";
  if (r == "..") r = "..\\";
  if (r.rfind("..\\", 0) == 0) return {r, NameKind::AboveSourceFolder};
  if (r.rfind(".\\", 0) == 0) return {r, NameKind::InSourceFolder};
  // The backslash is dropped because Resolve appends the name after the three-character root,
  // which ends in one: "\data\a.bin" after "C:\" gives "C:\data\a.bin".
  if (!r.empty() && r[0] == '\\') return {r.substr(1), NameKind::OnSourceDrive};
  // For example, "tex\a.png" becomes ".\tex\a.png" and resolves inside the source folder.
  return {".\\" + r, NameKind::InSourceFolder};
}

// The folders and the file name of a complete path in drive form; the root
// is already in `result`.
void AppendFoldersAndFile(std::string& result, std::string_view complete) {
  for (int n = 0; std::optional<std::string_view> folder = DirName(complete, n); ++n) AppendFolder(result, *folder);
  result.append(FileName(complete));
}

std::string Resolve(std::string_view source, const PreparedName& name) {
  // The first three characters of the drive view, such as "C:\", form the root that every result
  // keeps.
  std::string result(source.substr(0, 3));
  switch (name.kind) {
    case NameKind::AboveSourceFolder: {
      int groups = -BackDirCount(name.text);
      // kept is how many of the source's leading folders survive the back groups; zero or less
      // keeps none.
      int kept = DirCount(source) - groups;
      // More groups than folders stop at the root.
      for (int n = 0; n < kept; ++n) AppendFolder(result, DirName(source, n).value_or(""));
      for (int n = 0; std::optional<std::string_view> folder = ComponentFromBackDir(name.text, n, true); ++n) {
        AppendFolder(result, *folder);
      }
      result.append(FileName(name.text));
      break;
    }
    case NameKind::InSourceFolder:
      // The source's folder stands in for the leading ".\", then the path is rebuilt folder by
      // folder.
      AppendFoldersAndFile(result, MakeValidFilePath(name.text, FilePath(source)));
      break;
    case NameKind::OnSourceDrive:
      AppendFoldersAndFile(result, result + name.text);
      break;
  }
  return result;
}

std::string RelativeTo(std::string_view target, std::string_view source) {
  int shared = DirShareCount(target, source);
  int levels = RelativeDirCount(target, source);
  std::string result;
  // A negative level count becomes that many "..\" prefixes; otherwise the result starts with
  // ".\".
  if (levels < 0) {
    for (int n = 0; n < -levels; ++n) result += "..\\";
  } else {
    result = ".\\";
  }
  // Only the target folders after those it shares with the source are written, then the file name.
  for (int n = shared; std::optional<std::string_view> folder = DirName(target, n); ++n) AppendFolder(result, *folder);
  result.append(FileName(target));
  return result;
}

void ReportDifferentDrive(EngineInterface* engine, const char* target, const char* source) {
  if (!engine) return;
  engine->showErrorMessage("orgFile : ", target);
  engine->showErrorMessage("sourcePath_ : ", source);
  engine->showErrorMessage("Autoload group is on different drive");
}

}  // namespace

FilePathFind::FilePathFind() : sourcePath_{}, filePath_{} {}

FilePathFind::~FilePathFind() = default;

void FilePathFind::SetSourcePath(const char* path) {
  if (!path) return;
  std::string_view source = Cut(path);
  // Internet addresses are stored as given, without normalising.
  Store(sourcePath_, IsInternetAddress(source) ? std::string(source) : Normalised(source));
}

const char* FilePathFind::GetValidRelativeDir(const char* target) {
  if (!target) return nullptr;
  char normalised[kPathChars + 1];
  Store(normalised, Normalised(Cut(target)));
  // A path on another drive has no relative form; the caller's own pointer comes back, not
  // filePath_.
  if (!SameDrive(normalised, Cut(sourcePath_))) {
    ReportDifferentDrive(engine_, normalised, sourcePath_);
    return target;
  }
  // Both paths are in drive view, so the relative form keeps the backslash form even for a native
  // source.
  Store(filePath_, RelativeTo(ToDriveView(normalised), ToDriveView(Cut(sourcePath_))));
  return filePath_;
}

const char* FilePathFind::GetCompleteFilePath(const char* name) {
  if (!name) return nullptr;
  std::string_view text = Cut(name);
  // Gluing a complete name under the source folder would only break it.
  if (IsCompleteName(text)) {
    Store(filePath_, text);
    return filePath_;
  }
  std::string_view source = Cut(sourcePath_);
  if (IsInternetAddress(source)) {
    // The name is appended to the address's folder as plain text; its "." and ".." parts are not
    // resolved.
    std::string folder(FolderWithSeparator(source.substr(0, kFolderSourceChars)));
    Store(filePath_, folder + std::string(text));
    return filePath_;
  }
  std::string viewed = ToDriveView(Normalised(source));
  // FromDriveView turns the resolved drive view back, which gives '/' form for a native source.
  Store(filePath_, FromDriveView(Resolve(viewed, PrepareName(text))));
  return filePath_;
}

void FilePathFind::CreateValidFilePath(char* path, const char* base) {
  if (!path) return;
  std::string_view text = Cut(path);
  // Without a base a leading dot has nothing to stand for and stays.
  std::string valid = base ? MakeValidFilePath(text, Cut(base)) : NormaliseSeparators(text);
  Store(path, valid);
}

bool FilePathFind::CheckValidDrive(const char* path, const char* source) {
  if (!path || !source) return false;
  return SameDrive(Cut(path), Cut(source));
}

int FilePathFind::GetDirShareCount(const char* a, const char* b) {
  if (!a || !b) return 0;
  return DirShareCount(ToDriveView(Cut(a)), ToDriveView(Cut(b)));
}

int FilePathFind::GetRelativeDirCount(const char* a, const char* b) {
  if (!a || !b) return 0;
  return RelativeDirCount(ToDriveView(Cut(a)), ToDriveView(Cut(b)));
}

const char* FilePathFind::GetDirName(char* buf, const char* path, int n) {
  if (!buf) return nullptr;
  // The buffer is emptied first, so it holds an empty string on every failure path.
  buf[0] = '\0';
  if (!path) return nullptr;
  const std::string viewed = ToDriveView(Cut(path));
  std::optional<std::string_view> name = DirName(viewed, n);
  if (!name) return nullptr;
  Store(buf, *name);
  return buf;
}

int FilePathFind::GetDirCount(const char* path) {
  if (!path) return 0;
  return DirCount(ToDriveView(Cut(path)));
}

const char* FilePathFind::GetFileName(char* buf) {
  if (!buf) return nullptr;
  Store(buf, FileName(Cut(buf)));
  return buf;
}

const char* FilePathFind::GetFilePath(char* buf) {
  if (!buf) return nullptr;
  // The buffer is cut in place at the end of its folder part; nothing is copied.
  buf[FilePath(Cut(buf)).size()] = '\0';
  return buf;
}

int FilePathFind::GetBackDirCount(const char* path) {
  if (!path) return 0;
  return BackDirCount(Cut(path));
}

int FilePathFind::GetDirCountFromBackDir(const char* path) {
  if (!path) return 0;
  return DirCountFromBackDir(Cut(path));
}

const char* FilePathFind::GetDirNameFromBackDir(char* buf, const char* path, int n) {
  if (!buf) return nullptr;
  buf[0] = '\0';
  if (!path) return nullptr;
  std::optional<std::string_view> name = ComponentFromBackDir(Cut(path), n, false);
  if (!name) return nullptr;
  Store(buf, *name);
  return buf;
}

const char* FilePathFind::GetCorrectFilePath(const char* name) {
  if (!name) return nullptr;
  // A complete name returns the caller's own pointer, not filePath_, so it stays valid without
  // this object.
  if (IsCompleteName(Cut(name))) return name;
  return GetCompleteFilePath(name);
}

void FilePathFind::GetGroupRelativePath(char* path, Tvk_ChannelGroup* group) {
  if (!path || !group) return;
  std::string_view text = Cut(path);
  // A name counts as complete only when it does not start with a dot and has a colon or a leading
  // separator; such a name is left untouched.
  bool complete = !text.empty() && text[0] != '.' &&
                  (text.find(':') != std::string_view::npos || text[0] == '\\' || text[0] == '/');
  if (complete) return;
  // The folder of the group's file, taken from at most kFolderSourceChars characters, is the base.
  std::string_view fileName = Cut(group->GetChannelGroupFileName()).substr(0, kFolderSourceChars);
  std::string joined(FolderWithSeparator(fileName));
  // A plain name like "a.png" gets ".\" before Canonical joins it to the folder; a name starting
  // with a dot, or an empty one, is joined as it is.
  if (!text.empty() && text[0] != '.') joined += ".\\";
  joined.append(text);
  Store(path, Canonical(joined));
}
