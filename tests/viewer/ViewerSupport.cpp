/*
 * Builds channel-group files for the viewer tests and runs a program in the background for tests
 * that talk to it while it runs. WriteScriptGroup starts an engine from the given install
 * directory, links a Lua script channel to a value channel and optionally to one more channel,
 * makes the script the start channel and saves the group. WriteCountingGroup supplies a script
 * that counts its calls. BackgroundRun starts the program through a detached shell that keeps its
 * id, output and exit status in files of the scratch directory. WaitForError and Interrupt poll
 * those files, and the destructor kills the program if its end was never observed.
 */
#include "ViewerSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>
#include <EngineCore/plugins/Tvo_FloatChannel.h>
#include <EngineCore/plugins/Tvo_Lua.h>

namespace viewertest {

std::string WriteScriptGroup(const std::string& path, const char* text, const std::string& installDir,
                             const std::optional<GUID>& extraType, const std::string& counterName) {
  // The engine lives only for this call; the saved file is all that is kept of it.
  testsupport::StartedEngine engine(installDir);
  Tvk_ChannelGroup* group = engine->CreateNewGroup("Counting", false, -1);
  auto* counter = static_cast<Tvo_FloatChannel*>(engine->InitChannelFromType(kValueChannelType, group, true));
  auto* script = static_cast<Tvo_Lua*>(engine->InitChannelFromType(kLuaScriptType, group, true));
  EXPECT_NE(counter, nullptr);
  EXPECT_NE(script, nullptr);
  // Without both channels there is nothing to link, so the path is returned without any file being
  // written; the expectations above have already failed the test.
  if (!counter || !script) return path;
  counter->SetChannelName(counterName.c_str());
  // The counter is linked first, so it is the child that the scripts reach with GetChild(0); an
  // extra channel follows it as GetChild(1).
  EXPECT_NE(script->SetChild(counter, -1, 0), -1);
  if (extraType) {
    Tvk_Channel* extra = engine->InitChannelFromType(*extraType, group, true);
    EXPECT_NE(extra, nullptr);
    if (extra) {
      EXPECT_NE(script->SetChild(extra, -1, 0), -1);
    }
  }
  // A script the engine rejects fails the test with the engine's own error text.
  EXPECT_TRUE(script->SetScript(text)) << script->GetError();
  // The script becomes the group's start channel, so playing the group calls it, and it writes the
  // counter.
  group->SetStartChannel(script->GetChannelIDIndexNr());
  EXPECT_TRUE(group->SaveChannelGroup(path.c_str()));
  return path;
}

// The global calls persists between frames, so the value written in frame n is n. The tests
// compare the counter column against the frame column on that basis.
std::string WriteCountingGroup(const std::string& path, const std::string& counterName) {
  return WriteScriptGroup(path, R"(
calls = 0
function CallChannel()
  calls = calls + 1
  channel.GetChild(0):SetValue(calls)
end
)", testsupport::BuildEngineDir(), std::nullopt, counterName);
}

BackgroundRun::BackgroundRun(const std::string& program, const std::vector<std::string>& args,
                             const testsupport::TempDir& scratch)
    : scratch_(scratch) {
  using testsupport::ShellQuoted;
  std::string command = ShellQuoted(program);
  for (const auto& arg : args) command += " " + ShellQuoted(arg);
  // The shell waits for the program and keeps its status; the program's own
  // id goes to a file, so the test signals the program, not the shell.
  const std::string script = command + " >" + ShellQuoted(scratch.File("bg.out")) + " 2>" +
                             ShellQuoted(scratch.File("bg.err")) + " & echo $! >" + ShellQuoted(scratch.File("bg.pid")) +
                             "; wait $!; echo $? >" + ShellQuoted(scratch.File("bg.rc.part")) + "; mv " +
                             ShellQuoted(scratch.File("bg.rc.part")) + " " + ShellQuoted(scratch.File("bg.rc"));
  // The outer shell is itself put in the background with its output discarded, so system returns
  // as soon as it is launched and reports only the launch, not the program's status. The status is
  // written to bg.rc.part and then renamed to bg.rc, so bg.rc never exists half-written.
  EXPECT_EQ(std::system(("sh -c " + ShellQuoted(script) + " >/dev/null 2>&1 &").c_str()), 0);
  // Polls every 25 ms, up to 200 times (about 5 s), until the pid file has been written and a
  // non-empty id read from it.
  for (int i = 0; i < 200 && pid_.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::ifstream(scratch.File("bg.pid")) >> pid_;
  }
  EXPECT_FALSE(pid_.empty());
}

BackgroundRun::~BackgroundRun() {
  // Only a program whose end Interrupt did not see is killed. SIGKILL cannot be caught, so a
  // program that ignores SIGINT or hangs still does not outlive the test.
  if (!ended_ && !pid_.empty()) std::system(("kill -KILL " + pid_ + " 2>/dev/null").c_str());
}

std::optional<std::string> BackgroundRun::WaitForError(const std::string& text, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    const std::string err = Err();
    const std::size_t at = err.find(text);
    // Only a complete line counts: the match is returned once a newline follows it, from the match
    // up to but not including the newline, so a caller that parses the rest, such as a port
    // number, never sees a line that is still being written.
    if (at != std::string::npos && err.find('\n', at) != std::string::npos) return err.substr(at, err.find('\n', at) - at);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

int BackgroundRun::Interrupt(double seconds) {
  // With no pid the program was never seen to start, so there is nothing to signal.
  if (pid_.empty()) return -1;
  std::system(("kill -INT " + pid_ + " 2>/dev/null").c_str());
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    // bg.rc appears only through the rename after the program ended, so its existence means the
    // status in it is complete.
    if (std::filesystem::exists(scratch_.File("bg.rc"))) {
      ended_ = true;
      return std::atoi(testsupport::ReadText(scratch_.File("bg.rc")).c_str());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // A timeout leaves ended_ false, so the destructor still kills the program.
  return -1;
}

// Each call rereads the whole file, so the result holds all output written so far.
std::string BackgroundRun::Out() const { return testsupport::ReadText(scratch_.File("bg.out")); }
std::string BackgroundRun::Err() const { return testsupport::ReadText(scratch_.File("bg.err")); }

}  // namespace viewertest
