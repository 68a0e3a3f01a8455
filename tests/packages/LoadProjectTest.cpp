// LoadProject from the host's side: the package named on the command line or
// chosen in the file dialog, the result codes, and the groups of the previous
// project going first.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <EngineCore/engine/EngineControl.h>
#include <EngineCore/foundation/DllInterface.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>

#include "PackageFixture.h"

using packagetest::PackageInstall;
using packagetest::PackageWriter;

namespace {

// The settings key given to every engine started in this file, both by the fixture and by the test
// without a dialog module.
constexpr const char* kKey = "Software\\Varnel\\LoadProjectTests";
// The variable the file dialog looks at first. Passing null to ScopedVariable leaves it unset, so
// the dialog falls back to the stored setting or cancels.
constexpr const char* kOpenFile = "VARNEL_OPEN_FILE";

// Sets an environment variable for the object's lifetime.
class ScopedVariable {
 public:
  // A null value goes straight on to Set, and the tests use that to mean the variable is absent.
  ScopedVariable(const char* name, const char* value) { environment_.Set(name, value); }

 private:
  ScopedEnvironment environment_;
};

// Starts a real engine through EngineControl with the file dialog plug-in installed, so
// LoadProject can either take the command line or fall back to the dialog.
class LoadProjectTest : public ::testing::Test {
 protected:
  void SetUp() override { StartEngine(); }
  // Deleting the control and clearing globalEngine keeps later tests from seeing a pointer to a
  // deleted engine.
  void TearDown() override {
    delete control;
    globalEngine = nullptr;
  }
  // The install directory and the settings key are set before InitEngine, and globalEngine is
  // assigned only once the engine exists.
  void StartEngine() {
    control = GetEngineControlInstance();
    control->SetInstallDir(install.Dir().c_str());
    control->SetVarnelRegKey(kKey);
    char className[] = "Varnel Viewer";
    ASSERT_TRUE(control->InitEngine(nullptr, className, nullptr));
    globalEngine = Engine();
  }
  EngineInterface* Engine() { return control->GetEngineInterface(); }
  void SetCommandLine(const std::string& text) {
    // The control receives a char pointer, so a writable copy is passed and the caller's string
    // stays as it was.
    std::string copy = text;
    control->SetCommandLine(copy.data());
  }
  // A package whose start group is an empty group saved beside it.
  std::string ProjectWithStartGroup() {
    // The group exists only to be saved. Deleting it right away means any start group seen later
    // was read back from start.cgr.
    Tvk_ChannelGroup* group = Engine()->CreateNewGroup("Authoring", false, -1);
    EXPECT_TRUE(group->SaveChannelGroup(project.File("start.cgr").c_str()));
    Engine()->DeleteChannelGroup(group->GetGroupIndex());
    // Returns the path of project.vnl, whose VSGR entry names start.cgr by its bare name, beside
    // the package.
    return PackageWriter(Engine()).Text("VSGR", "start.cgr").WriteTo(project.File("project.vnl"));
  }
  // Walks every group index. A slot that returns null is skipped rather than compared.
  bool GroupNamed(const char* poolName) {
    for (int i = 0; i < Engine()->GetChannelGroupCount(); ++i) {
      Tvk_ChannelGroup* group = Engine()->GetChannelGroup(i);
      if (group && std::string(group->GetPoolName()) == poolName) return true;
    }
    return false;
  }

  testsupport::ScopedSettingsRoot settings;
  PackageInstall install{"filedialog.dll"};
  testsupport::TempDir project;
  testsupport::RecordingMessageBoxes boxes;
  EngineControl* control = nullptr;
};

TEST_F(LoadProjectTest, ResultCodesForPackagesOnTheCommandLine) {
  const std::string loads = ProjectWithStartGroup();
  struct Case {
    const char* what;
    std::string path;
    int result;
  } cases[] = {
      {"package and start group load", loads, kProjectLoaded},
      {"package cannot be read", project.File("absent.vnl"), kProjectUnreadable},
      {"package needs a newer engine", PackageWriter(Engine()).Int("VMEV", 55).WriteTo(project.File("newer.vnl")),
       kProjectRefused},
      {"start group missing", PackageWriter(Engine()).Text("VSGR", "absent.cgr").WriteTo(project.File("nogroup.vnl")),
       kProjectStartGroupFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.Clear();
    SetCommandLine(c.path);
    // All cases run on the same engine. Each LoadProject releases the groups of the one before, as
    // the next test shows.
    EXPECT_EQ(control->LoadProject(), c.result);
    if (c.result == kProjectLoaded) {
      EXPECT_NE(control->GetStartGroupOfLastFrame(), nullptr);
    }
    // A start group that fails to load has its own result code and leaves no start group of the
    // last frame.
    if (c.result == kProjectStartGroupFailed) {
      EXPECT_EQ(control->GetStartGroupOfLastFrame(), nullptr);
    }
  }
  // Only the missing start group raises a box. The unreadable package and the one needing a newer
  // engine are expected to answer by result code alone.
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Unable to load startup channelgroup : " + project.File("absent.cgr"));
}

TEST_F(LoadProjectTest, GroupsOfThePreviousProjectGoBeforeTheNewOneLoads) {
  // Previous is created after the package is written, so only LoadProject's release of the old
  // groups can remove it.
  SetCommandLine(ProjectWithStartGroup());
  Engine()->CreateNewGroup("Previous", false, -1);
  ASSERT_EQ(control->LoadProject(), kProjectLoaded);
  EXPECT_FALSE(GroupNamed("Previous"));
  Tvk_ChannelGroup* start = control->GetStartGroupOfLastFrame();
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->GetGroupIndex(), 0) << "the first group after the release is the default start group";
}

TEST_F(LoadProjectTest, CancelledDialogAnswersNoFileAfterTheGroupsWent) {
  // With the variable unset and nothing stored under OpenFile, the dialog cancels. The old groups
  // are released even so, and no box appears.
  ScopedVariable none(kOpenFile, nullptr);
  Engine()->CreateNewGroup("Previous", false, -1);
  EXPECT_EQ(control->LoadProject(), kProjectNoFile);
  EXPECT_FALSE(GroupNamed("Previous"));
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(LoadProjectTest, DialogAnswersFromTheEnvironmentOrTheSettings) {
  const std::string path = ProjectWithStartGroup();
  {
    // The inner block ends this variable's scope, so the second LoadProject can find the package
    // only through the stored setting.
    ScopedVariable chosen(kOpenFile, path.c_str());
    EXPECT_EQ(control->LoadProject(), kProjectLoaded);
  }
  ScopedVariable none(kOpenFile, nullptr);
  ASSERT_TRUE(Engine()->engineInterfaceExt->SetRegData("OpenFile", path.c_str()));
  EXPECT_EQ(control->LoadProject(), kProjectLoaded);
  EXPECT_TRUE(boxes.Boxes().empty());
}

// Without filedialog.dll in the install, LoadProject gives up before releasing anything. The group
// count of one and a single error box show this.
TEST(LoadProjectWithoutDialog, MissingDialogModuleAnswersUnreadableAndKeepsTheGroups) {
  testsupport::ScopedSettingsRoot settings;
  testsupport::RecordingMessageBoxes boxes;
  PackageInstall install;
  EngineControl* control = GetEngineControlInstance();
  control->SetInstallDir(install.Dir().c_str());
  control->SetVarnelRegKey(kKey);
  char className[] = "Varnel Viewer";
  ASSERT_TRUE(control->InitEngine(nullptr, className, nullptr));
  EngineInterface* engine = control->GetEngineInterface();
  engine->CreateNewGroup("Previous", false, -1);
  EXPECT_EQ(control->LoadProject(), kProjectUnreadable);
  EXPECT_EQ(engine->GetChannelGroupCount(), 1);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text,
            "The varnel viewer was unable to start the file dialog module. Please re-install the viewer package.");
  EXPECT_EQ(boxes.Boxes()[0].caption, "Varnel Error");
  EXPECT_EQ(boxes.Boxes()[0].icon, platform::MessageBoxIcon::Error);
  // This test has no fixture, so it cleans up the control and globalEngine itself, the way
  // TearDown does.
  delete control;
  globalEngine = nullptr;
}

}  // namespace
