#pragma once

// Shared pieces of the test programs. Everything here uses the engine's public
// interface only, the way a host or a plug-in would.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <EngineCore/foundation/Diagnostics.h>
#include <EngineCore/platform/MessageBoxes.h>
#include <EngineCore/platform/PlatformTypes.h>

#include "TestBasics.h"

class EngineInterface;

namespace testsupport {

// A sink that records every message; installs itself as `debugOutPut` and puts
// the previous sink back when destroyed.
class RecordingSink : public DebugOutPut {
 public:
  struct Message {
    int type;
    std::string text;
  };
  RecordingSink();
  ~RecordingSink() override;
  void ShowDebugMessage(DebugMessage* message) override;

  const std::vector<Message>& Messages() const { return messages_; }
  std::vector<std::string> Texts() const;
  std::vector<std::string> TextsOfType(int type) const;
  bool Contains(const std::string& text) const;
  void Clear() { messages_.clear(); }

 private:
  DebugOutPut* previous_;
  std::vector<Message> messages_;
};

// Records message boxes instead of showing them; answers from a queue, then
// with a default.
class RecordingMessageBoxes {
 public:
  RecordingMessageBoxes();
  ~RecordingMessageBoxes();
  void QueueAnswer(platform::MessageBoxAnswer answer) { answers_.push_back(answer); }
  void SetDefaultAnswer(platform::MessageBoxAnswer answer) { defaultAnswer_ = answer; }
  const std::vector<platform::MessageBoxRequest>& Boxes() const { return boxes_; }
  void Clear() { boxes_.clear(); }

 private:
  platform::MessageBoxHandler previous_;
  std::vector<platform::MessageBoxRequest> boxes_;
  std::vector<platform::MessageBoxAnswer> answers_;
  platform::MessageBoxAnswer defaultAnswer_ = platform::MessageBoxAnswer::Ok;
};

// The sibling plug-ins every engine start uses: the channel list is read,
// listed and written through them.
extern const std::vector<std::string> kStartPlugins;

// An install directory with channels/ and 3rd/ folders, empty until plug-ins
// are copied in.
class TempInstallDir : public TempDir {
 public:
  TempInstallDir();
  std::string Dir() const { return Path().string(); }
  std::string ChannelFile(const std::string& file) const { return (Path() / "channels" / file).string(); }
  // Copies plug-ins of the build's engine directory (BuildEngineDir()).
  void AddBuiltPlugins(const std::vector<std::string>& files);
  // Copies a plug-in file, under another name when one is given; a file of
  // that name is replaced.
  void AddPlugin(const std::filesystem::path& file, const std::string& asName = std::string());
};

// An EngineInterface set up the way EngineControl sets one up: install
// directory, settings key, InitEngine. Released and deleted on destruction.
// Messages go to `sink`; settings to a private root.
class StartedEngine {
 public:
  explicit StartedEngine(const std::string& installDir = std::string());
  ~StartedEngine();
  EngineInterface* operator->() const { return engine_; }
  EngineInterface* Get() const { return engine_; }
  const std::string& InstallDir() const { return installDir_; }

  ScopedSettingsRoot settings;
  RecordingSink sink;

 private:
  TempInstallDir ownInstall_;
  std::string installDir_;
  EngineInterface* engine_;
};

// The engine install directory the build produced (channels/ with every plug-in).
std::string BuildEngineDir();

// Names `engine` in globalEngine, as every channel, group and handle made
// without an engine of its own picks it up, and puts the previous value back
// when it goes. A fixture declares it right after its engine.
class ScopedGlobalEngine {
 public:
  explicit ScopedGlobalEngine(EngineInterface* engine);
  ~ScopedGlobalEngine();
  ScopedGlobalEngine(const ScopedGlobalEngine&) = delete;
  ScopedGlobalEngine& operator=(const ScopedGlobalEngine&) = delete;

 private:
  EngineInterface* previous_;
};

// Sets the two globals a plug-in's constructor reads, as the engine does while
// a plug-in builds a channel, and puts the previous values back when it goes:
// tests that build a plug-in's channel class themselves run it under one.
class ScopedPluginGlobals {
 public:
  ScopedPluginGlobals(EngineInterface* engine, HINSTANCE module);
  ~ScopedPluginGlobals();
  ScopedPluginGlobals(const ScopedPluginGlobals&) = delete;
  ScopedPluginGlobals& operator=(const ScopedPluginGlobals&) = delete;

 private:
  EngineInterface* previousEngine_;
  HINSTANCE previousModule_;
};

// A library loaded by path for one test, unloaded when the object goes.
class LoadedLibrary {
 public:
  explicit LoadedLibrary(const std::string& path);
  ~LoadedLibrary();
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;
  HINSTANCE Handle() const { return handle_; }
  void* Symbol(const char* name) const;
  // Why the load failed.
  const std::string& Error() const { return error_; }

 private:
  HINSTANCE handle_;
  std::string error_;
};

// ---- the tools run as programs ----------------------------------------------------

std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
// The rows of a comma-separated text, each split into its cells.
std::vector<std::vector<std::string>> CsvRows(const std::string& text);
// The text as one word for the shell.
std::string ShellQuoted(const std::string& text);

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// A RunTool prefix under which the program's standard output is a full
// device: every write to it fails.
inline constexpr const char* kStandardOutputFull = "sh -c 'exec \"$0\" \"$@\" >/dev/full' ";

// Runs `program --install-dir <BuildEngineDir()> args...` through the shell,
// after `prefix` (such as "cd DIR && "), with its output kept in files of
// `scratch`. Under the sanitizers a fault in the program shows up only in
// what it wrote, so that is checked here.
ToolRun RunTool(const std::string& program, const std::vector<std::string>& args, const TempDir& scratch,
                const std::string& prefix = std::string());

}  // namespace testsupport
