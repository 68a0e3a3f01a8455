// Packages at http addresses, fetched by the file loader from a small server
// on 127.0.0.1 that the test starts and stops.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <EngineCore/engine/ProjectPackageLoader.h>

#include "LocalServer.h"
#include "PackageFixture.h"

using packagetest::PackageTest;

namespace {

using testsupport::LocalServer;

TEST_F(PackageTest, PackageAtAnAddressIsDownloadedAndRead) {
  LocalServer server(packages.Path());
  ASSERT_TRUE(server.Running()) << "python3 is needed for this test";
  Writer().Text("VSGR", "start.cgr").Int("VMEV", 54).Tag("VFKR").WriteTo(packages.File("project.vnl"));

  ProjectPackageLoader loader(engine.Get());
  const std::string address = server.Address("project.vnl");
  EXPECT_EQ(loader.InitializeVNLFile(address.c_str()), 0);
  EXPECT_EQ(std::string(loader.GetStartGroupFile()), server.Address("start.cgr"));
  EXPECT_TRUE(engine->engineInterfaceExt->GetIfKeepRunningApplication());
  EXPECT_TRUE(boxes.Boxes().empty());
}

// An error status and a resource above the size limit are failed downloads;
// the limit holds before a byte of the body arrives.
TEST_F(PackageTest, ErrorStatusAndOversizedResourceFailTheDownload) {
  LocalServer server(packages.Path());
  ASSERT_TRUE(server.Running()) << "python3 is needed for this test";
  const std::string huge = packages.File("huge.vnl");
  std::ofstream(huge).put('x');
  std::filesystem::resize_file(huge, std::uintmax_t{300} * 1024 * 1024);  // sparse
  for (const std::string& file : {std::string("absent.vnl"), std::string("huge.vnl")}) {
    SCOPED_TRACE(file);
    boxes.Clear();
    const std::string address = server.Address(file);
    EXPECT_EQ(Read(address), 1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "There was an error downloading the vnl file : " + address);
  }
}

}  // namespace
