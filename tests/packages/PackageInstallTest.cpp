// Installing what a package carries: plug-ins for channels the installation
// lacks or has too old, libraries its 3rd folder lacks, and a real plug-in
// that the next engine start finds and a start group uses.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/engine/ChannelList.h>
#include <EngineCore/engine/EngineControl.h>
#include <EngineCore/foundation/DllInterface.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>

#include "PackageFixture.h"
#include "TestPluginTypes.h"

using packagetest::PackageInstall;
using packagetest::PackageWriter;
using testplugin::kLeafType;
using testplugin::kNullInitType;

namespace {

// The three version numbers of a type as a vector, so they can be compared with a braced list.
std::vector<int> Versions(const ChannelType& type) {
  return {type.versionInfo[0], type.versionInfo[1], type.versionInfo[2]};
}

// An installation that already holds two test plug-ins when the engine starts.
class LeafInstall : public PackageInstall {
 public:
  // The plug-ins are added in the constructor, and the fixture builds install before the engine,
  // so the scan at start finds both.
  LeafInstall() {
    AddTestPlugin("Leaf.dll");
    AddTestPlugin("NullInit.dll");
  }
};

// Like PackageTest but over a LeafInstall, with List giving access to the channel types after a
// read.
class InstalledLeafTest : public ::testing::Test {
 protected:
  int Read(const std::string& path) { return engine->engineInterfaceExt->InitializeVNLFile(path.c_str()); }
  ChannelList* List() { return engine->engineInterfaceExt->GetChannelList(); }

  LeafInstall install;
  testsupport::StartedEngine engine{install.Dir()};
  testsupport::RecordingMessageBoxes boxes;
  testsupport::TempDir packages;
};

TEST_F(InstalledLeafTest, TooOldChannelGetsTheCarriedPluginAndTheRequiredVersions) {
  // Leaf is installed at 1, 54, 1 and the package asks for 1, 54, 2, so the installed plug-in
  // counts as too old.
  ASSERT_EQ(Versions(List()->GetChannelType(kLeafType)), (std::vector<int>{1, 54, 1}));
  const std::vector<char> bytes = packagetest::TestPluginBytes("Updated.dll");
  PackageWriter writer(engine.Get());
  writer.Int("VDDC", 1).NeededChannel(kLeafType, 1, 54, 2).Carried("VCAN", "VCAS", "VCAF", "LeafUpdate.dll", bytes);
  EXPECT_EQ(Read(writer.WriteTo(packages.File("update.vnl"))), 0);
  // The read shows one box with the too-old text yet still returns 0. The carried plug-in is
  // written, and the list then reports the required versions.
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, packagetest::TooOldText(kLeafType));
  EXPECT_EQ(packagetest::ReadBytes(install.ChannelFile("LeafUpdate.dll")), bytes);
  EXPECT_EQ(Versions(List()->GetChannelType(kLeafType)), (std::vector<int>{1, 54, 2}));
}

// A plug-in file spoilt after the scan fails its first use.
TEST_F(InstalledLeafTest, ChannelThatFailedToInitializeIsReinstalled) {
  // The file is spoilt after the engine started, so the list still holds the type. Only the first
  // InitChannelFromType fails, and it marks loadFailed.
  packagetest::WriteBytes(install.ChannelFile("NullInit.dll"), {'b', 'a', 'd'});
  ASSERT_EQ(engine->InitChannelFromType(kNullInitType, nullptr, false), nullptr);
  ASSERT_TRUE(List()->GetItem(kNullInitType)->loadFailed);
  const std::vector<char> bytes = packagetest::TestPluginBytes("NullInit.dll");
  PackageWriter writer(engine.Get());
  writer.Int("VDDC", 1).NeededChannel(kNullInitType, 1, 54, 1).Carried("VCAN", "VCAS", "VCAF", "NullInit.dll", bytes);
  // A type marked loadFailed is handled like a missing one: the box says it failed to initialize,
  // and the carried bytes replace the bad file whole.
  EXPECT_EQ(Read(writer.WriteTo(packages.File("fix.vnl"))), 0);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, packagetest::FailedText(kNullInitType));
  EXPECT_EQ(packagetest::ReadBytes(install.ChannelFile("NullInit.dll")), bytes) << "replaced whole";
}

TEST_F(InstalledLeafTest, SatisfiedPackageShowsNothingAndWritesNothing) {
  const std::vector<std::string> before = install.AllFiles();
  packagetest::WriteBytes(install.ThirdFile("libhere.so"), {'x'});
  PackageWriter writer(engine.Get());
  // Both needs are already met, Leaf at 1, 54, 1 and libhere.so in 3rd. The carried "new" bytes
  // must therefore be ignored, leaving both files as they were.
  writer.Int("VDDC", 2).NeededChannel(kLeafType, 1, 54, 1).Text("VCAN", "Leaf.dll").Int("VCAS", 3);
  writer.Block("VCAF", "new", 3);
  writer.Tag("VFDB").Int("VDGC", 1).Text("VDDF", "libhere.so").Text("VDLN", "libhere.so").Int("VDLS", 3);
  writer.Block("VDLF", "new", 3);
  EXPECT_EQ(Read(writer.WriteTo(packages.File("ok.vnl"))), 0);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(packagetest::ReadBytes(install.ThirdFile("libhere.so")), std::vector<char>{'x'});
  EXPECT_EQ(packagetest::ReadBytes(install.ChannelFile("Leaf.dll")), packagetest::TestPluginBytes("Leaf.dll"));
}

TEST_F(InstalledLeafTest, MissingLibraryIsInstalledIntoThirdAndFoundNextTime) {
  PackageWriter writer(engine.Get());
  writer.Int("VDDC", 0).Int("VDGC", 1).Text("VDDF", "libneeded.so");
  writer.Carried("VDLN", "VDLS", "VDLF", "libneeded.so", {'l', 'i', 'b'});
  const std::string path = writer.WriteTo(packages.File("lib.vnl"));
  EXPECT_EQ(Read(path), 0);
  // Installing the library shows one box. The second read of the same package finds libneeded.so
  // in 3rd and shows none.
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(packagetest::ReadBytes(install.ThirdFile("libneeded.so")), (std::vector<char>{'l', 'i', 'b'}));
  boxes.Clear();
  EXPECT_EQ(Read(path), 0);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(InstalledLeafTest, UnwritableTargetRefusesThePackageAndKeepsWhatIsThere) {
  // A directory under the plug-in's name cannot be replaced by a file. The package is refused with
  // 2, and the directory stays.
  std::filesystem::create_directory(install.ChannelFile("Taken.dll"));
  PackageWriter writer(engine.Get());
  writer.Int("VDDC", 1).NeededChannel(testplugin::kMissingType, 1, 54, 1);
  writer.Carried("VCAN", "VCAS", "VCAF", "Taken.dll", {'n', 'e', 'w'});
  EXPECT_EQ(Read(writer.WriteTo(packages.File("taken.vnl"))), 2);
  EXPECT_TRUE(std::filesystem::is_directory(install.ChannelFile("Taken.dll")));
}

// The whole road: a package carrying a real plug-in installs it, the next
// engine start finds it, and the package's start group made of it loads.
TEST(PackageRoundTrip, CarriedPluginIsFoundAtTheNextStartAndItsStartGroupLoads) {
  testsupport::ScopedSettingsRoot settings;
  testsupport::RecordingMessageBoxes boxes;
  testsupport::TempDir project;
  const std::string groupFile = project.File("start.cgr");
  {
    // Authoring side: its own install holding Leaf, with the editor set as globalEngine while the
    // group is built and saved. The block closes the editor before any viewer starts.
    PackageInstall authoring;
    authoring.AddTestPlugin("Leaf.dll");
    testsupport::StartedEngine editor(authoring.Dir());
    globalEngine = editor.Get();
    Tvk_ChannelGroup* group = editor->CreateNewGroup("Start", false, -1);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(editor->InitChannelFromType(kLeafType, group, false), nullptr);
    // The Leaf channel is the group's first, so index 0 is made the start channel that the second
    // viewer checks.
    group->SetStartChannel(0);
    ASSERT_TRUE(group->SaveChannelGroup(groupFile.c_str()));
    PackageWriter writer(editor.Get());
    writer.Text("VSGR", "start.cgr").Int("VMEV", 54).Int("VDDC", 1).NeededChannel(kLeafType, 1, 54, 1);
    writer.Carried("VCAN", "VCAS", "VCAF", "Leaf.dll", packagetest::TestPluginBytes("Leaf.dll"));
    writer.WriteTo(project.File("project.vnl"));
    globalEngine = nullptr;
  }

  // The viewer's install lacks Leaf.dll, so only the package can provide it.
  PackageInstall viewer;
  std::string commandLine = project.File("project.vnl");
  // Each call makes a new EngineControl on the same install and settings key with the package on
  // the command line. The second start therefore scans a channels folder that now holds Leaf.dll.
  auto startViewer = [&]() {
    EngineControl* control = GetEngineControlInstance();
    control->SetInstallDir(viewer.Dir().c_str());
    control->SetVarnelRegKey("Software\\Varnel\\PackageRoundTrip");
    control->SetCommandLine(commandLine.data());
    char className[] = "Varnel Viewer";
    EXPECT_TRUE(control->InitEngine(nullptr, className, nullptr));
    globalEngine = control->GetEngineInterface();
    return control;
  };

  EngineControl* first = startViewer();
  first->LoadProject();
  // On the first start the not-found box for Leaf comes first and Leaf.dll is written from the
  // package. That LoadProject's result code is left unchecked.
  EXPECT_EQ(boxes.Boxes().front().text, packagetest::NotFoundText(kLeafType));
  EXPECT_EQ(packagetest::ReadBytes(viewer.ChannelFile("Leaf.dll")), packagetest::TestPluginBytes("Leaf.dll"));
  delete first;

  boxes.Clear();
  EngineControl* second = startViewer();
  // On the second start Leaf is found at scan time, so the package loads with 0 and no box, and
  // the start channel of the start group is a Leaf.
  EXPECT_EQ(second->LoadProject(), 0);
  EXPECT_TRUE(boxes.Boxes().empty());
  Tvk_ChannelGroup* start = second->GetStartGroupOfLastFrame();
  ASSERT_NE(start, nullptr);
  Tvk_Channel* channel = start->GetChannel(start->GetStartChannel());
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->GetChannelType().guid, kLeafType);
  delete second;
  globalEngine = nullptr;
}

}  // namespace
