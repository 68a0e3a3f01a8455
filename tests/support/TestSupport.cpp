/*
 * Implements the shared test helpers. The recording sink and the message-box recorder each install
 * themselves over a global hook and restore the previous one on destruction. StartedEngine
 * initialises an EngineInterface over an install directory filled with copied plug-ins. RAII
 * classes save and restore globalEngine and globalDllInstance. Plain helpers cover library
 * loading, file text, CSV parsing and shell quoting, and RunTool captures a program's output and
 * exit status in scratch files.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/foundation/DllInterface.h>

namespace testsupport {

// ---- RecordingSink ----------------------------------------------------------------

RecordingSink::RecordingSink() : previous_(debugOutPut) { debugOutPut = this; }

RecordingSink::~RecordingSink() {
  // If another sink has been installed since, this one leaves it in place.
  if (debugOutPut == this) debugOutPut = previous_;
}

void RecordingSink::ShowDebugMessage(DebugMessage* message) {
  // Nothing is recorded while the inherited useDebug_ flag is off; a null text is stored as an
  // empty string.
  if (!useDebug_ || !message) return;
  const char* text = message->GetDebugMessage();
  messages_.push_back({message->GetMessageType(), text ? text : ""});
}

std::vector<std::string> RecordingSink::Texts() const {
  std::vector<std::string> texts;
  for (const auto& m : messages_) texts.push_back(m.text);
  return texts;
}

std::vector<std::string> RecordingSink::TextsOfType(int type) const {
  std::vector<std::string> texts;
  for (const auto& m : messages_) {
    if (m.type == type) texts.push_back(m.text);
  }
  return texts;
}

bool RecordingSink::Contains(const std::string& text) const {
  for (const auto& m : messages_) {
    if (m.text == text) return true;
  }
  return false;
}

// ---- RecordingMessageBoxes --------------------------------------------------------------

RecordingMessageBoxes::RecordingMessageBoxes() {
  // Queued answers are used first in, first out: after queueing Yes then No, the first box gets
  // Yes, the second No, and any later box gets defaultAnswer_.
  previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
    boxes_.push_back(request);
    if (!answers_.empty()) {
      platform::MessageBoxAnswer answer = answers_.front();
      answers_.erase(answers_.begin());
      return answer;
    }
    return defaultAnswer_;
  });
}

// Restoring the previous handler stops the lambda, which captures this, from running after
// destruction.
RecordingMessageBoxes::~RecordingMessageBoxes() { platform::SetMessageBoxHandler(previous_); }

// ---- directories ------------------------------------------------------------------------

const std::vector<std::string> kStartPlugins = {"Directory.dll", "tagreader.dll", "tagwriter.dll"};

TempInstallDir::TempInstallDir() {
  std::filesystem::create_directory(Path() / "channels");
  std::filesystem::create_directory(Path() / "3rd");
}

void TempInstallDir::AddBuiltPlugins(const std::vector<std::string>& files) {
  for (const std::string& file : files) AddPlugin(std::filesystem::path(BuildEngineDir()) / "channels" / file);
}

void TempInstallDir::AddPlugin(const std::filesystem::path& file, const std::string& asName) {
  std::error_code error;
  // An empty asName keeps the source file's name.
  std::filesystem::copy_file(file, Path() / "channels" / (asName.empty() ? file.filename().string() : asName),
                             std::filesystem::copy_options::overwrite_existing, error);
  // A failed copy is reported without stopping the test.
  EXPECT_FALSE(error) << "cannot copy " << file << ": " << error.message();
}

// ---- StartedEngine -------------------------------------------------------------------------

StartedEngine::StartedEngine(const std::string& installDir)
    : installDir_(installDir.empty() ? ownInstall_.Path().string() : installDir), engine_(new EngineInterface()) {
  // ownInstall_ is declared before installDir_, so it exists when the initialiser reads it.
  // settings and sink are constructed before this body runs, so InitEngine already logs into the
  // sink and uses the private settings root.
  engine_->engineInterfaceExt->SetInstallDir(installDir_.c_str());
  engine_->engineInterfaceExt->SetVarnelRegKey("Software\\Varnel\\Tests");
  engine_->engineInterfaceExt->InitEngine(nullptr, "Varnel Tests");
}

StartedEngine::~StartedEngine() {
  engine_->engineInterfaceExt->Release();
  delete engine_;
  // This only compares the pointer value; it does not use the deleted engine.
  if (globalEngine == engine_) globalEngine = nullptr;
}

std::string BuildEngineDir() { return VARNEL_TEST_ENGINE_DIR; }

ScopedGlobalEngine::ScopedGlobalEngine(EngineInterface* engine) : previous_(globalEngine) { globalEngine = engine; }

ScopedGlobalEngine::~ScopedGlobalEngine() { globalEngine = previous_; }

ScopedPluginGlobals::ScopedPluginGlobals(EngineInterface* engine, HINSTANCE module)
    : previousEngine_(globalEngine), previousModule_(globalDllInstance) {
  globalEngine = engine;
  globalDllInstance = module;
}

ScopedPluginGlobals::~ScopedPluginGlobals() {
  globalEngine = previousEngine_;
  globalDllInstance = previousModule_;
}

LoadedLibrary::LoadedLibrary(const std::string& path)
    : handle_(reinterpret_cast<HINSTANCE>(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))) {
  // RTLD_NOW resolves every symbol at load time, so an unresolved symbol fails here and is
  // reported through Error().
  if (!handle_) {
    const char* why = dlerror();
    error_ = why ? why : "unknown";
  }
}

LoadedLibrary::~LoadedLibrary() {
  if (handle_) dlclose(handle_);
}

// Returns null for every name when the load failed.
void* LoadedLibrary::Symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

// ---- the tools run as programs ----------------------------------------------------

std::string ReadText(const std::string& path) {
  // Binary mode keeps bytes unchanged; a file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A quoted field may hold commas, line breaks and doubled quotes.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string cell;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Inside quotes, a doubled quote adds one quote and any other quote closes the field. For
      // example, a,"b,""c"""\n gives the single row {a, b,"c"}.
      if (c != '"') cell += c;
      else if (i + 1 < text.size() && text[i + 1] == '"') cell += text[++i];
      else quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(std::move(cell));
      cell.clear();
    } else if (c == '\n') {
      row.push_back(std::move(cell));
      cell.clear();
      rows.push_back(std::move(row));
      row.clear();
    } else {
      cell += c;
    }
  }
  // A last line without a newline still becomes a row, while text ending in a newline adds no
  // empty row.
  if (!cell.empty() || !row.empty()) {
    row.push_back(std::move(cell));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  // Each single quote becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The shell records the exit status, so no wait-status decoding is needed.
ToolRun RunTool(const std::string& program, const std::vector<std::string>& args, const TempDir& scratch,
                const std::string& prefix) {
  const std::string out = scratch.File("stdout.txt"), err = scratch.File("stderr.txt"), rc = scratch.File("rc.txt");
  std::string command = prefix + ShellQuoted(program) + " --install-dir " + ShellQuoted(BuildEngineDir());
  for (const auto& arg : args) command += " " + ShellQuoted(arg);
  // The program's exit status goes to rc.txt, so system() returns echo's status, which is checked
  // as zero.
  command += " >" + ShellQuoted(out) + " 2>" + ShellQuoted(err) + "; echo $? >" + ShellQuoted(rc);
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  // If rc.txt is missing or empty, atoi yields a status of 0.
  ToolRun run{std::atoi(ReadText(rc).c_str()), ReadText(out), ReadText(err)};
  // "runtime error" and "Sanitizer" are the markers that sanitizer reports print to standard
  // error.
  EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
  return run;
}

}  // namespace testsupport
