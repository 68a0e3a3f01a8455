// Packages nobody vouches for: names that point outside the install folders,
// sizes and counts that disagree with the data, packages cut short. Each is
// refused with a box, writes nothing outside channels\ and 3rd\, and never
// replaces a file with a piece of one.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/group/FileChannels.h>

#include "PackageFixture.h"
#include "TestPluginTypes.h"

using packagetest::PackageTest;
using packagetest::PackageWriter;
using testplugin::kMissingType;

namespace {

// Different fill letters tell plug-in bytes from library bytes when a written file is compared
// whole.
const std::vector<char> kPluginBytes(64, 'P');
const std::vector<char> kLibraryBytes(32, 'L');

// A package whose one channel or library is missing and carried under `name`.
void CarryPlugin(PackageWriter& p, const std::string& name) {
  // VDDC gives one needed channel, kMissingType with versions 1, 54, 1, followed by the carried
  // name, size and data tags built from kPluginBytes.
  p.Int("VDDC", 1).NeededChannel(kMissingType, 1, 54, 1).Carried("VCAN", "VCAS", "VCAF", name, kPluginBytes);
}
void CarryLibrary(PackageWriter& p, const std::string& name) {
  // No needed channels and one support library, missing.so, which the install lacks, then the
  // library carried under name.
  p.Int("VDDC", 0).Int("VDGC", 1).Text("VDDF", "missing.so").Carried("VDLN", "VDLS", "VDLF", name, kLibraryBytes);
}

TEST_F(PackageTest, NamesThatLeaveTheInstallFoldersAreRefused) {
  // The names climb out with .., point into a subfolder, are absolute or drive-relative, are bare
  // dot forms, are empty, or hold a control character. "evil..dll" shows that a double dot is
  // refused even inside a single name.
  const std::vector<std::string> names = {
      "..\\evil.dll",
      "../evil.dll",
      "..\\..\\evil.dll",
      "../../evil.dll",
      "sub\\evil.dll",
      "sub/evil.dll",
      "C:evil.dll",
      "C:\\evil.dll",
      "/tmp/evil.dll",
      "\\evil.dll",
      "..",
      ".",
      "evil..dll",
      "",
      "line\nbreak.dll",
      "tab\there.dll",
      "bell\x07.dll",
      "delete\x7f.dll",
  };
  // A snapshot of every file in the install, compared after each read to show that the refusal
  // wrote nothing.
  const std::vector<std::string> before = install.AllFiles();
  for (auto carry : {CarryPlugin, CarryLibrary}) {
    for (const std::string& name : names) {
      SCOPED_TRACE("name \"" + name + "\"");
      boxes.Clear();
      PackageWriter writer = Writer();
      carry(writer, name);
      // These tests expect code 2 for a refused entry, against 1 for a damaged package.
      EXPECT_EQ(Read(writer.WriteTo(packages.File("hostile.vnl"))), 2);
      ASSERT_FALSE(boxes.Boxes().empty());
      const std::string& text = boxes.Boxes().back().text;
      // Only the text up to the name and the opening parenthesis is matched, because the box then
      // goes on to name the entry.
      EXPECT_NE(text.find("The vnl file may not install a file under this name : " + name + " ("), std::string::npos)
          << text;
      EXPECT_EQ(install.AllFiles(), before) << "nothing was written";
    }
  }
}

// Dots and a hyphen inside a name are allowed. Each read installs one file, the plug-in into
// channels and the library into 3rd, both under the same name.
TEST_F(PackageTest, PlainNamesAreInstalledIntoTheirFolders) {
  for (auto carry : {CarryPlugin, CarryLibrary}) {
    PackageWriter writer = Writer();
    carry(writer, "plain-name.v2.dll");
    EXPECT_EQ(Read(writer.WriteTo(packages.File("plain.vnl"))), 0);
  }
  EXPECT_EQ(packagetest::ReadBytes(install.ChannelFile("plain-name.v2.dll")), kPluginBytes);
  EXPECT_EQ(packagetest::ReadBytes(install.ThirdFile("plain-name.v2.dll")), kLibraryBytes);
}

// A package carries plug-ins for the types it needs; it may replace the file
// of such a type, or a file no installed type uses, but never a plug-in that
// belongs to another type. A refused entry leaves the whole package unwritten.
TEST_F(PackageTest, APluginOfAnotherTypeIsNeverReplaced) {
  // The loader's bytes are kept so the end of the test can show that no refused name, including
  // the case variant, touched it.
  const std::vector<char> loaderBytes = packagetest::ReadBytes(install.ChannelFile("tagreader.dll"));
  const std::vector<std::string> before = install.AllFiles();
  // Each name is expected to belong to an installed type other than the one being carried.
  // TagReader.DLL shows the match ignores case.
  for (const std::string name : {"tagreader.dll", "TagReader.DLL", "tagwriter.dll", "Directory.dll"}) {
    SCOPED_TRACE(name);
    boxes.Clear();
    PackageWriter writer = Writer();
    const GUID otherMissing = testplugin::TestType(98);
    // Entry 1 is a second missing type carrying fresh.dll, which on its own could be installed.
    // Entry 2 makes the takeover attempt, and its refusal must also keep entry 1 from being
    // written.
    writer.Int("VDDC", 2).NeededChannel(otherMissing, 1, 54, 1);
    writer.Carried("VCAN", "VCAS", "VCAF", "fresh.dll", kPluginBytes);
    writer.NeededChannel(kMissingType, 1, 54, 1).Carried("VCAN", "VCAS", "VCAF", name, kPluginBytes);
    EXPECT_EQ(Read(writer.WriteTo(packages.File("takeover.vnl"))), 2);
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes().back().text,
              "The vnl file may not replace the plug-in of another channel type : " + name +
                  " (needed channel entry 2)");
    EXPECT_EQ(install.AllFiles(), before) << "nothing was written, not even the first entry's plug-in";
  }
  EXPECT_EQ(packagetest::ReadBytes(install.ChannelFile("tagreader.dll")), loaderBytes);
  // The file loader type still initializes afterwards, so its plug-in is both intact and usable.
  Tvk_Channel* loader = engine->InitChannelFromType(kFileLoaderType, nullptr, false);
  EXPECT_NE(loader, nullptr);
  delete loader;
}

// The check for a needed library looks into 3rd only, and a carried library
// goes under the name of the one that is missing or under a new name.
TEST_F(PackageTest, LibraryNamesStayInsideThirdAndLeaveOtherLibrariesAlone) {
  // outside.so sits in the install root, one level above 3rd, exactly where "..\outside.so" would
  // lead.
  packagetest::WriteBytes((install.Path() / "outside.so").string(), {'o'});
  packagetest::WriteBytes(install.ThirdFile("libother.so"), {'x'});
  const std::vector<std::string> before = install.AllFiles();
  {
    PackageWriter writer = Writer();
    // Only a lookup name is given, with nothing carried, and it is refused all the same: the name
    // itself may not lead out of 3rd.
    writer.Int("VDDC", 0).Int("VDGC", 1).Text("VDDF", "..\\outside.so");
    EXPECT_EQ(Read(writer.WriteTo(packages.File("probe.vnl"))), 2);
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes().back().text,
              "The vnl file may not look for a library under this name : ..\\outside.so (support library entry 1)");
  }
  {
    boxes.Clear();
    PackageWriter writer = Writer();
    writer.Int("VDDC", 0).Int("VDGC", 1).Text("VDDF", "missing.so");
    // libother.so is present in 3rd but is not the needed missing.so, so writing over it is
    // refused.
    writer.Carried("VDLN", "VDLS", "VDLF", "libother.so", kLibraryBytes);
    EXPECT_EQ(Read(writer.WriteTo(packages.File("other.vnl"))), 2);
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes().back().text,
              "The vnl file may not replace a library it does not need : libother.so (support library entry 1)");
  }
  EXPECT_EQ(install.AllFiles(), before);
  EXPECT_EQ(packagetest::ReadBytes(install.ThirdFile("libother.so")), std::vector<char>{'x'});
}

// One way of damaging a package: build adds the damaged entries to a fresh writer.
struct DamagedCase {
  const char* what;
  void (*build)(PackageWriter&);
};

// The stated size, the carried block and the counts must agree with each
// other and with the data; the package is refused before anything is written.
TEST_F(PackageTest, SizesAndCountsThatDisagreeWithTheDataAreRefused) {
  const DamagedCase cases[] = {
      {"a stated plug-in size above the carried block",
       [](PackageWriter& p) {
         // VCAS states 65 while the VCAF block holds 64 bytes. Off by one is already enough to
         // refuse the package.
         p.Int("VDDC", 1).NeededChannel(kMissingType, 1, 54, 1).Text("VCAN", "Keep.dll").Int("VCAS", 65);
         p.Block("VCAF", kPluginBytes.data(), 64);
       }},
      {"a stated plug-in size below the carried block",
       [](PackageWriter& p) {
         p.Int("VDDC", 1).NeededChannel(kMissingType, 1, 54, 1).Text("VCAN", "Keep.dll").Int("VCAS", 16);
         p.Block("VCAF", kPluginBytes.data(), 64);
       }},
      {"the largest stated size",
       [](PackageWriter& p) {
         // INT32_MAX and, below, -64 check that the stated size is refused at the top of its range
         // and below zero.
         p.Int("VDDC", 1).NeededChannel(kMissingType, 1, 54, 1).Text("VCAN", "Keep.dll").Int("VCAS", INT32_MAX);
         p.Block("VCAF", kPluginBytes.data(), 64);
       }},
      {"a negative stated size",
       [](PackageWriter& p) {
         p.Int("VDDC", 1).NeededChannel(kMissingType, 1, 54, 1).Text("VCAN", "Keep.dll").Int("VCAS", -64);
         p.Block("VCAF", kPluginBytes.data(), 64);
       }},
      {"a stated library size that disagrees",
       [](PackageWriter& p) {
         p.Int("VDDC", 0).Int("VDGC", 1).Text("VDDF", "missing.so").Text("VDLN", "keep.so").Int("VDLS", 31);
         p.Block("VDLF", kLibraryBytes.data(), 32);
       }},
      {"a carried block running past the end",
       [](PackageWriter& p) {
         p.Int("VDDC", 1).NeededChannel(kMissingType, 1, 54, 1).Text("VCAN", "Keep.dll").Int("VCAS", 1000);
         // The tag declares 1000 bytes but only 64 follow, so the block runs past the end of the
         // file.
         p.Tag("VCAF").Size(1000).Raw(kPluginBytes.data(), 64);
       }},
      {"more needed channels than the data can hold", [](PackageWriter& p) { p.Int("VDDC", INT32_MAX).Tag("VFDB"); }},
      {"a negative channel count", [](PackageWriter& p) { p.Int("VDDC", -1); }},
      {"more libraries than the data can hold",
       [](PackageWriter& p) { p.Int("VDDC", 0).Int("VDGC", 0x40000000).Tag("VDFF"); }},
      {"a short engine version", [](PackageWriter& p) { p.Block("VMEV", "\x37", 1); }},
      {"a short channel type",
       [](PackageWriter& p) {
         const std::int32_t versions[3] = {1, 54, 1};
         // 15 of the 16 bytes of a GUID, then the versions, so the type is short even though more
         // data follows.
         p.Int("VDDC", 1).Block("VNDB", &kMissingType, 15).Block(versions, sizeof versions);
       }},
      {"a plug-in name longer than a path",
       [](PackageWriter& p) {
         p.Int("VDDC", 1).NeededChannel(kMissingType, 1, 54, 1).Text("VCAN", std::string(300, 'n'));
       }},
  };
  // Keep.dll and keep.so already hold "old" and share the names the damaged entries carry, so any
  // partial write would show in their contents.
  const std::string keep = install.ChannelFile("Keep.dll");
  const std::string keepLibrary = install.ThirdFile("keep.so");
  packagetest::WriteBytes(keep, {'o', 'l', 'd'});
  packagetest::WriteBytes(keepLibrary, {'o', 'l', 'd'});
  const std::vector<std::string> before = install.AllFiles();
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.Clear();
    PackageWriter writer = Writer();
    c.build(writer);
    const std::string path = writer.WriteTo(packages.File("damaged.vnl"));
    // Every case is expected to give code 1 and the damaged-file box. The snapshot and the two old
    // files show the refusal came before any write.
    EXPECT_EQ(Read(path), 1);
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes().back().text, packagetest::DamagedText(path));
    EXPECT_EQ(install.AllFiles(), before);
    EXPECT_EQ(packagetest::ReadBytes(keep), (std::vector<char>{'o', 'l', 'd'}));
    EXPECT_EQ(packagetest::ReadBytes(keepLibrary), (std::vector<char>{'o', 'l', 'd'}));
  }
}

// Every way of cutting a package short: no crash, no read outside the data,
// and a carried file is either written whole or not at all.
TEST_F(PackageTest, PackageCutShortAnywhereNeverWritesAPieceOfAFile) {
  PackageWriter writer = Writer();
  writer.Text("VSGR", "start.cgr").Int("VMEV", 54);
  CarryPlugin(writer, "Cut.dll");
  writer.Int("VDGC", 1).Text("VDDF", "missing.so").Carried("VDLN", "VDLS", "VDLF", "cut.so", kLibraryBytes);
  // The complete package. Each pass of the loop writes one prefix of it.
  const std::vector<char> whole = writer.Bytes();
  const std::string path = packages.File("cut.vnl");
  // Lengths run from 0 to one byte short of the whole. The whole file is read once, after the
  // loop.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE("cut at " + std::to_string(length));
    boxes.Clear();
    packagetest::WriteBytes(path, std::vector<char>(whole.begin(), whole.begin() + static_cast<long>(length)));
    const int result = Read(path);
    // All three codes are accepted, because some cuts fall after complete entries and may still
    // load. Any nonzero code must come with a box.
    EXPECT_TRUE(result == 0 || result == 1 || result == 2) << result;
    if (result != 0) {
      EXPECT_FALSE(boxes.Boxes().empty());
    }
    // The library entry comes last, so no prefix holds it whole and cut.so must never appear.
    EXPECT_FALSE(std::filesystem::exists(install.ThirdFile("cut.so"))) << "the library entry is never complete";
    // Cut.dll may appear once a prefix holds its whole entry. Because it stays for later passes,
    // every following cut is checked against the full bytes too.
    if (std::filesystem::exists(install.ChannelFile("Cut.dll"))) {
      EXPECT_EQ(packagetest::ReadBytes(install.ChannelFile("Cut.dll")), kPluginBytes);
    }
  }
  // The uncut package loads with 0 and installs the library as well.
  packagetest::WriteBytes(path, whole);
  EXPECT_EQ(Read(path), 0);
  EXPECT_EQ(packagetest::ReadBytes(install.ThirdFile("cut.so")), kLibraryBytes);
}

}  // namespace
