/*
 * Implements the text-only path steps declared in PathText.h. They cap caller text at kPathChars,
 * convert between native "/" paths and the drive view, tidy separators, count and compare the
 * folders of drive-form paths, and read relative names that begin with "..\" groups. None of them
 * consults the file system. The views they answer point into their input, so a view lives only as
 * long as that input. Case is ignored only for ASCII letters.
 */
#include "PathText.h"

#include <cstring>

#include "foundation/BoundedText.h"

namespace path_text {

namespace {

// Three characters long, matching kRootChars, so DirCount and DirName skip it just as they skip
// "C:\".
constexpr std::string_view kDriveViewRoot = "/:\\";
constexpr std::size_t kRootChars = 3;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Only A to Z are lowered; every other byte, including non-ASCII, must match exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool ContainsIgnoreCase(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
    if (EqualsIgnoreCase(text.substr(i, part.size()), part)) return true;
  }
  return false;
}

bool IsDriveView(std::string_view path) { return path.size() >= 2 && path[0] == '/' && path[1] == ':'; }

}  // namespace

std::string_view Cut(const char* text) {
  if (!text) return {};
  // The search is limited to kPathChars bytes, so a buffer without a terminator is never read past
  // that limit; the view is then 258 characters long.
  const void* end = std::memchr(text, '\0', kPathChars);
  std::size_t length = end ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : kPathChars;
  return std::string_view(text, length);
}

void Store(char* field, std::string_view text) {
  // CopyText stops at maxChars, so the view needs no terminator of its own.
  std::size_t length = text.size() < kPathChars ? text.size() : kPathChars;
  if (length == 0) {
    field[0] = '\0';
    return;
  }
  CopyText(field, text.data(), length);
}

// ---- forms -----------------------------------------------------------------------

bool IsNativeRooted(std::string_view path) { return !path.empty() && path[0] == '/'; }

std::string ToDriveView(std::string_view path) {
  // Rooted text already in the drive view comes back unchanged, so converting twice does no harm.
  // For example, "//a//b" becomes "/:\a\b".
  if (!IsNativeRooted(path) || IsDriveView(path)) return std::string(path);
  std::string view(kDriveViewRoot);
  std::size_t i = 1;
  while (i < path.size() && IsSeparator(path[i])) ++i;
  for (; i < path.size(); ++i) {
    char c = path[i] == '/' ? '\\' : path[i];
    // Keeps the root's backslash from doubling and shrinks every run of separators to one.
    if (c == '\\' && view.back() == '\\') continue;
    view.push_back(c);
  }
  return view;
}

std::string FromDriveView(std::string_view path) {
  if (!IsDriveView(path)) return std::string(path);
  std::string native("/");
  std::size_t i = 2;
  while (i < path.size() && IsSeparator(path[i])) ++i;
  // Runs of separators are not shrunk here; only the ones right after the root are skipped, so
  // "/:\a\b" becomes "/a/b".
  for (; i < path.size(); ++i) native.push_back(path[i] == '\\' ? '/' : path[i]);
  return native;
}

bool IsInternetAddress(std::string_view path) {
  return ContainsIgnoreCase(path, "http://") || ContainsIgnoreCase(path, "https://");
}

bool IsCompleteName(std::string_view name) {
  return name.find(':') != std::string_view::npos || name.find("\\\\") != std::string_view::npos ||
         IsNativeRooted(name);
}

std::string AnchorRelative(std::string_view path) {
  // "dir\f.cgr" becomes ".\dir\f.cgr". Empty text, complete names and text that starts with '.' or
  // a separator stay as they are.
  if (path.empty() || IsCompleteName(path) || path[0] == '.' || IsSeparator(path[0])) return std::string(path);
  return ".\\" + std::string(path);
}

// ---- normalising ---------------------------------------------------------------------

std::string NormaliseSeparators(std::string_view path) {
  std::string result;
  if (path.empty()) return result;
  result.push_back(path[0]);
  std::size_t i = 1;
  // The POSIX root is one separator however many slashes spell it.
  if (path[0] == '/') {
    while (i < path.size() && IsSeparator(path[i])) ++i;
  }
  for (; i < path.size(); ++i) {
    char c = path[i] == '/' ? '\\' : path[i];
    // The size check lets a second backslash follow the copied first character, so "\\srv//x"
    // becomes "\\srv\x". A third leading backslash is dropped.
    if (c == '\\' && result.size() > 1 && result.back() == '\\') continue;
    result.push_back(c);
  }
  return result;
}

std::string MakeValidFilePath(std::string_view path, std::string_view base) {
  std::string result = NormaliseSeparators(path);
  if (result.empty() || result[0] != '.') return result;
  // ".\sub" and "." name the base itself; "..\x" or ".name" lie inside it, and
  // replacing only their dot would glue them onto the base's last name.
  bool namesBase = result.size() == 1 || result[1] == '\\';
  std::string joined(base);
  // With base "C:\g", ".\sub" gives "C:\g\sub", "." gives "C:\g", "..\x" gives "C:\g\..\x" (".."
  // is not resolved here) and ".name" gives "C:\g\.name".
  joined += namesBase ? result.substr(1) : "\\" + result;
  return NormaliseSeparators(joined);
}

// ---- folders of a drive-form path ---------------------------------------------------------

int DirCount(std::string_view path) {
  int count = 0;
  // Starting at kRootChars skips the root's backslash, and the bound skips a trailing one.
  // "C:\a\b\f.cgr" counts the backslashes at 4 and 6, which gives 2.
  for (std::size_t i = kRootChars; i + 1 < path.size(); ++i) {
    if (path[i] == '\\') ++count;
  }
  return count;
}

std::optional<std::string_view> DirName(std::string_view path, int n) {
  if (n < 0 || path.size() <= kRootChars) return std::nullopt;
  std::size_t start = kRootChars;
  for (int k = 0;; ++k) {
    std::size_t end = path.find('\\', start);
    // A name that no backslash ends is the file, not a folder: for "C:\a\b\f.cgr", n = 1 gives "b"
    // and n = 2 gives nothing.
    if (end == std::string_view::npos) return std::nullopt;
    if (k == n) return path.substr(start, end - start);
    start = end + 1;
  }
}

std::string_view FileName(std::string_view path) {
  // The loop stops before index 0, so "/x" comes back whole.
  for (std::size_t i = path.size(); i-- > 1;) {
    if (IsSeparator(path[i])) return path.substr(i + 1);
  }
  return path;
}

std::string_view FilePath(std::string_view path) {
  for (std::size_t i = path.size(); i-- > 1;) {
    if (IsSeparator(path[i])) return path.substr(0, i);
  }
  return path;
}

std::string_view FolderWithSeparator(std::string_view path) {
  // Index 0 is examined here, so "\f" gives "\".
  for (std::size_t i = path.size(); i-- > 0;) {
    if (IsSeparator(path[i])) return path.substr(0, i + 1);
  }
  return {};
}

bool SameDrive(std::string_view path, std::string_view source) {
  // Only the first characters are compared, and case counts; a path that starts with '.' never
  // matches.
  return !path.empty() && !source.empty() && path[0] != '.' && path[0] == source[0];
}

int DirShareCount(std::string_view a, std::string_view b) {
  int folders = DirCount(a);
  int shared = 0;
  // Stops at the first folder that differs or is missing in b, or after all of a's folders.
  for (; shared < folders; ++shared) {
    std::optional<std::string_view> nameA = DirName(a, shared);
    std::optional<std::string_view> nameB = DirName(b, shared);
    if (!nameA || !nameB || !EqualsIgnoreCase(*nameA, *nameB)) break;
  }
  return shared;
}

int RelativeDirCount(std::string_view a, std::string_view b) {
  int shared = DirShareCount(a, b);
  int foldersB = DirCount(b);
  // With a = "C:\x\y\f" and b = "C:\x\z\g", one folder is shared out of b's two, which gives -1.
  // With b = "C:\x\g" all of b's folders are shared, which gives 2 - 1 = 1.
  if (shared < foldersB) return shared - foldersB;
  return DirCount(a) - foldersB;
}

// ---- relative names -------------------------------------------------------------------------

int BackDirCount(std::string_view path) {
  int groups = 0;
  // "..\..\a" gives -2. The loop advances only on a match, so i never passes the end.
  for (std::size_t i = 0; path.substr(i, 3) == "..\\"; i += 3) ++groups;
  return -groups;
}

std::string_view AfterBackDirs(std::string_view path) {
  // Turns the count back into a number of groups and skips 3 characters for each group.
  return path.substr(static_cast<std::size_t>(-BackDirCount(path)) * 3);
}

int DirCountFromBackDir(std::string_view path) {
  std::string_view rest = AfterBackDirs(path);
  int count = 0;
  // "..\a\b\" leaves "a\b\", which counts only the backslash at 1, giving 1.
  for (std::size_t i = 0; i + 1 < rest.size(); ++i) {
    if (rest[i] == '\\') ++count;
  }
  return count;
}

std::optional<std::string_view> ComponentFromBackDir(std::string_view path, int n, bool foldersOnly) {
  if (n < 0) return std::nullopt;
  std::string_view rest = AfterBackDirs(path);
  std::size_t start = 0;
  // For "..\a\b\f.cgr" with n = 2, this gives "f.cgr", or nothing when foldersOnly is set. Text
  // that ends in a backslash has no last component, so that n gives nothing.
  for (int k = 0; start < rest.size(); ++k) {
    std::size_t end = rest.find('\\', start);
    if (end == std::string_view::npos) {
      if (k == n && !foldersOnly) return rest.substr(start);
      return std::nullopt;
    }
    if (k == n) return rest.substr(start, end - start);
    start = end + 1;
  }
  return std::nullopt;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace path_text
