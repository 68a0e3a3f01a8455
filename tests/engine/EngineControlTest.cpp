// The host's control object: start-up, the frame, projects and shut-down.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <EngineCore/engine/EngineControl.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/engine/WindowMessage.h>
#include <EngineCore/foundation/DllInterface.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>

#include "TestChannels.h"
#include "TestSupport.h"

using enginetest::EventChannel;

namespace {

// The settings key given to every control before InitEngine; the WriteErrorLog setting in these
// tests is read and written through the engine started with it.
constexpr const char* kKey = "Software\\Varnel\\ControlTests";

// Start gets a control, gives it the install directory and settings key before InitEngine, then
// points globalEngine at the control's engine. TearDown deletes whatever control is left, which
// may be null, and clears globalEngine again.
class EngineControlTest : public ::testing::Test {
 protected:
  EngineControl* Start() {
    control = GetEngineControlInstance();
    control->SetInstallDir(install.Path().c_str());
    control->SetVarnelRegKey(kKey);
    char className[] = "Varnel Tests";
    EXPECT_TRUE(control->InitEngine(nullptr, className, reinterpret_cast<HWND>(0x77)));
    globalEngine = control->GetEngineInterface();
    return control;
  }
  void TearDown() override {
    delete control;
    globalEngine = nullptr;
  }
  int TreeCount() { return control->GetEngineInterface()->GetTreeCalculateCount(); }

  testsupport::ScopedSettingsRoot settings;
  testsupport::TempInstallDir install;
  testsupport::RecordingMessageBoxes boxes;
  EngineControl* control = nullptr;
};

// Before InitEngine the loop and window messages are ignored, no engine exists and no debug output
// is installed.
TEST_F(EngineControlTest, NothingHappensBeforeInitEngine) {
  control = GetEngineControlInstance();
  control->EngineLoop();
  control->ProcessWindowMessage(nullptr, 1, 0, 0);
  EXPECT_EQ(control->GetEngineInterface(), nullptr);
  EXPECT_FALSE(control->GetIfKeepRunningApplication());
  EXPECT_EQ(debugOutPut, nullptr);
}

// InitEngine passes the install directory, class name and window handle on to the engine it
// creates. It also installs debugOutPut, marks the engine as hosted, and writes "No" for
// WriteErrorLog.
TEST_F(EngineControlTest, InitEngineHandsOverItsSettingsAndInstallsTheLog) {
  Start();
  EngineInterface* engine = control->GetEngineInterface();
  ASSERT_NE(engine, nullptr);
  EXPECT_NE(debugOutPut, nullptr);
  EXPECT_TRUE(engineControlHosted);
  EXPECT_EQ(std::string(engine->GetInstallDir()), install.Path().string());
  EXPECT_STREQ(engine->GetEngineClassName(), "Varnel Tests");
  EXPECT_EQ(engine->GetWindowHandle(), reinterpret_cast<HWND>(0x77));
  char value[100] = {};
  EXPECT_TRUE(engine->engineInterfaceExt->GetRegData("WriteErrorLog", value, 99)) << "the log created its setting";
  EXPECT_STREQ(value, "No");
}

// The start group is chosen by its index. Each EngineLoop raises the tree count by one and calls
// the group's channel once, so three loops give a count of 3 and three calls.
TEST_F(EngineControlTest, EachLoopAdvancesTheTreeCountOnceAndCallsTheStartChannel) {
  Start();
  EngineInterface* engine = control->GetEngineInterface();
  Tvk_ChannelGroup* group = engine->CreateNewGroup("Start", false, -1);
  auto* start = new EventChannel();
  group->AddChannel(start);
  engine->engineInterfaceExt->SetStartGroup(group->GetGroupIndex());

  for (int frame = 1; frame <= 3; ++frame) {
    control->EngineLoop();
    EXPECT_EQ(TreeCount(), frame);
  }
  EXPECT_EQ(start->calls, 3);
  EXPECT_EQ(control->GetStartGroupOfLastFrame(), group);
}

// The frame listener calls EngineLoop from inside a frame, and that inner call returns without a
// frame of its own. Two outer loops therefore give two nested calls and a tree count of 2.
TEST_F(EngineControlTest, NestedLoopReturnsAtOnce) {
  Start();
  EventChannel pump;
  int nestedCalls = 0;
  pump.onEvent = [&](int, unsigned long) {
    ++nestedCalls;
    control->EngineLoop();  // a channel pumping messages re-enters the host loop
  };
  control->GetEngineInterface()->AddChannelToEvent(&pump, kEventFrame);
  control->EngineLoop();
  control->EngineLoop();
  EXPECT_EQ(nestedCalls, 2);
  EXPECT_EQ(TreeCount(), 2);
  control->GetEngineInterface()->RemoveChannelFromEvent(&pump, kEventFrame);
}

// The count takes every value from 0 to 30000, so the 30001st loop brings it back to 0.
TEST_F(EngineControlTest, TreeCountWrapsAfterThirtyThousandFrames) {
  Start();
  for (int i = 0; i < 30000; ++i) control->EngineLoop();
  EXPECT_EQ(TreeCount(), 30000);
  control->EngineLoop();
  EXPECT_EQ(TreeCount(), 0);
}

// Message 0x100 with wParam 65 reaches the listener as a WindowMessage, whose address is the event
// data.
TEST_F(EngineControlTest, WindowMessagesReachTheEngineAsEventOne) {
  Start();
  EventChannel listener;
  control->GetEngineInterface()->AddChannelToEvent(&listener, kEventWindowMessage);
  control->ProcessWindowMessage(nullptr, 0x100, 65, 0);
  ASSERT_EQ(listener.events.size(), 1u);
  EXPECT_EQ(reinterpret_cast<const WindowMessage*>(listener.events[0].second)->wParam, 65u);
  control->GetEngineInterface()->RemoveChannelFromEvent(&listener, kEventWindowMessage);
}

// The first run stores "Yes" for WriteErrorLog, and the second start reads it and opens error.log.
// Deleting that control releases the engine while the log is still open, so a line from the
// release reaches the file before debugOutPut is cleared.
TEST_F(EngineControlTest, DestructionReleasesTheEngineBeforeTheLog) {
  // The log is switched on by the setting a previous run stored.
  ASSERT_TRUE(Start()->GetEngineInterface()->engineInterfaceExt->SetRegData("WriteErrorLog", "Yes"));
  delete control;
  Start();
  delete control;
  control = nullptr;
  EXPECT_EQ(debugOutPut, nullptr);

  std::ifstream log(install.File("error.log"), std::ios::binary);
  std::stringstream content;
  content << log.rdbuf();
  EXPECT_NE(content.str().find("Error: Libraries loaded :  0\r\n"), std::string::npos)
      << "a message of the release reached the log: " << content.str();
}

// With no command line the file dialog is needed. Failing to start it gives kProjectUnreadable and
// one error box, and the existing group stays.
TEST_F(EngineControlTest, WithoutAFileDialogLoadProjectAnswersOneAndKeepsTheGroups) {
  Start();
  control->GetEngineInterface()->CreateNewGroup("Kept", false, -1);
  EXPECT_EQ(control->LoadProject(), kProjectUnreadable);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text,
            "The varnel viewer was unable to start the file dialog module. Please re-install the viewer package.");
  EXPECT_EQ(boxes.Boxes()[0].caption, "Varnel Error");
  EXPECT_EQ(boxes.Boxes()[0].icon, platform::MessageBoxIcon::Error);
  EXPECT_EQ(control->GetEngineInterface()->GetChannelGroupCount(), 1);
}

// A command line naming a missing file also answers kProjectUnreadable, but the old group is gone:
// groups are deleted before the file is read.
TEST_F(EngineControlTest, LoadProjectDeletesThePreviousGroupsFirst) {
  Start();
  control->GetEngineInterface()->CreateNewGroup("Old", false, -1);
  char missing[] = "/nonexistent/project.vnl";
  control->SetCommandLine(missing);
  EXPECT_EQ(control->LoadProject(), kProjectUnreadable);
  EXPECT_EQ(control->GetEngineInterface()->GetChannelGroupCount(), 0);
}

TEST_F(EngineControlTest, DestroyingAnUninitialisedControlReportsNothing) {
  testsupport::RecordingSink sink;
  control = GetEngineControlInstance();
  delete control;
  control = nullptr;
  EXPECT_TRUE(sink.Messages().empty());
}

}  // namespace
