#pragma once

// The engine's only road to the operating system, private to the library:
// plug-ins, tools and hosts reach files, threads and settings through the
// engine's API or the C++ library; only the message-box handler (MessageBoxes.h)
// is theirs. Engine texts keep backslash-separated paths; every function here
// that touches a file accepts that form and converts it to the native one itself.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "MessageBoxes.h"
#include "PlatformTypes.h"

namespace platform {

// ---- paths ---------------------------------------------------------------

// Backslashes become slashes; nothing else changes. Null gives "".
std::string NativePath(const char* enginePath);
// The process's current directory in native form; "" when it cannot be read.
std::string CurrentDirectory();

// ---- files -----------------------------------------------------------------

bool FileExists(const char* path);        // a plain file
bool DirectoryExists(const char* path);
// Bit 0 (read-only) is set when the process cannot write the file. A path
// that does not exist has no attributes (0).
inline constexpr std::uint32_t kFileAttributeReadOnly = 0x1;
std::uint32_t FileAttributes(const char* path);
// Opens (creating when missing) with an exclusive lock, appends, closes.
bool AppendToFile(const char* path, const void* data, std::size_t size);
// Reads a whole plain file; false when it cannot be read or is larger than
// maxSize, and then `out` is left as it was. Never holds more than maxSize bytes.
bool ReadWholeFile(const char* path, std::vector<char>& out,
                                  std::size_t maxSize = SIZE_MAX);
// Writes a temporary file beside the target, flushes it to disk and renames it
// over the target, so the previous file survives every failure (the temporary
// file is removed again). A new file gets the umask's mode, a replaced one
// keeps its mode.
bool WriteFileAtomically(const char* path, const void* data, std::size_t size);
bool RemoveFile(const char* path);
// The plain files (not directories; links by what they point to) of a
// directory, bare names, in byte order of the names. Empty when the directory
// cannot be read.
std::vector<std::string> ListPlainFiles(const char* directory);

// ---- dynamic libraries -------------------------------------------------------

// Loads by path (anything containing a separator) or, for a bare name, searches
// the directories of the library search-path variable as it is at the call
// (the system loader reads it only at process start) and loads the first such
// file found, and otherwise falls back on the system loader's own search.
// Symbols are bound at once and stay local to the library. Null on failure;
// LastLibraryError tells why.
HINSTANCE LoadLibraryFile(const char* pathOrName);
void* FindLibrarySymbol(HINSTANCE module, const char* name);
void UnloadLibrary(HINSTANCE module);
// A numeric code for the last failed load on this thread (an errno value:
// ENOENT when there is no such file, ENOEXEC when a file was found but did not
// load) and the loader's own explanation. Successful loads leave both alone.
int LastLibraryErrorCode();
std::string LastLibraryErrorText();

// ---- process environment -------------------------------------------------------

// The variable through which plug-ins find each other and what they import, and
// the separator between its directories.
const char* LibrarySearchPathVariable();   // "LD_LIBRARY_PATH"
char LibrarySearchPathSeparator();          // ':'
std::optional<std::string> GetEnvironmentValue(const char* name);
// For this process only; a null value removes the variable.
bool SetEnvironmentValue(const char* name, const char* value);

// ---- settings store ------------------------------------------------------------------

// Named, typed values grouped under keys such as "Software\Varnel\Viewer". The
// store lives below $VARNEL_SETTINGS_DIR, else $XDG_CONFIG_HOME/varnel, else
// ~/.config/varnel (empty or relative variables are passed over); one file per
// key, replaced atomically on every write. Key components are separated by
// backslashes or slashes; a key path with an empty component, "." or ".." is
// refused. A corrupt file reads as a missing key. Names compare exactly.
enum class SettingType { String, Number };
struct SettingValue {
  SettingType type = SettingType::String;
  std::string text;        // for String
  std::int64_t number = 0;  // for Number
};
std::string SettingsRoot();
bool SettingsKeyExists(const char* keyPath);
// Creates the key when missing; replaces an existing value of that name.
// False when the key path is refused or the file cannot be written.
bool WriteSetting(const char* keyPath, const char* valueName, const SettingValue& value);
// Empty when the key or the value does not exist.
std::optional<SettingValue> ReadSetting(const char* keyPath, const char* valueName);

// ---- message boxes -----------------------------------------------------------------

// The handler and its records are public (MessageBoxes.h); showing a box is not.
MessageBoxAnswer ShowModalMessageBox(HWND owner, const char* text, const char* caption,
                                     MessageBoxIcon icon, MessageBoxButtons buttons);

// ---- time --------------------------------------------------------------------------

// Milliseconds from the monotonic clock, wrapping at 32 bits.
std::uint32_t GetTickCount();
void SleepMilliseconds(std::uint32_t ms);
// Local date as yyyy-MM-dd and time as HH:mm:ss (24-hour clock).
std::string FormatLocalDate();
std::string FormatLocalTime();

// ---- randomness ----------------------------------------------------------------------

// Fills `size` bytes from the operating system's random source (a process-unique
// fallback when it gives none).
void FillRandomBytes(void* bytes, std::size_t size);

// ---- threads -----------------------------------------------------------------------

using ThreadEntry = void (*)(void* argument);
// Starts a thread at once; null on failure with the error code in *error.
// *threadId receives a process-unique, non-zero ID before the thread runs.
ThreadHandle CreateThread(ThreadEntry entry, void* argument, std::uint32_t* threadId, int* error);
// Best effort: asks the thread to be cancelled; it ends at its next
// cancellation point (a sleep, a blocking call), unwinding its stack. The
// handle stays valid.
void TerminateThread(ThreadHandle thread);
// Forgets and frees the handle; a thread that has not finished runs on detached.
void CloseThreadHandle(ThreadHandle thread);
// Ends the calling thread, unwinding its stack.
[[noreturn]] void ExitCurrentThread();

// The one process-wide lock held around every plug-in initialisation. It is
// recursive: a plug-in's constructor may create further channels, whose
// initialisation takes the lock again on the same thread.
void LockPluginInit();
void UnlockPluginInit();

}  // namespace platform
