// The engine puts its plug-in directories on the library search path once, so
// plug-ins are found by their bare names.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <EngineCore/engine/ChannelList.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>

#include "PluginLoadingSupport.h"

namespace pluginloading {
namespace {

// The process search-path variable and its separator on this platform.
constexpr const char* kSearchPathVariable = "LD_LIBRARY_PATH";
constexpr char kSeparator = ':';

std::string SearchPath() {
  const char* value = std::getenv(kSearchPathVariable);
  return value ? value : "";
}

std::string PluginDirectories(const PluginInstall& install) {
  return install.Dir() + "/channels" + kSeparator + install.Dir() + "/3rd" + kSeparator;
}

TEST(SearchPath, GetsThePluginDirectoriesInFrontOnceAndKeepsThemThere) {
  PluginInstall install({"Leaf.dll"});
  ScopedEnvironment environment;
  environment.Set(kSearchPathVariable, "/opt/elsewhere/lib");
  {
    testsupport::StartedEngine first(install.Dir());
    EXPECT_EQ(SearchPath(), PluginDirectories(install) + "/opt/elsewhere/lib");
  }
  testsupport::StartedEngine second(install.Dir());
  EXPECT_EQ(SearchPath(), PluginDirectories(install) + "/opt/elsewhere/lib") << "a later engine finds them there";
  EXPECT_NE(second->engineInterfaceExt->GetChannelList()->GetItem(testplugin::kLeafType), nullptr);
}

// Another directory whose name merely starts with the install directory's
// does not put the plug-ins on the path.
TEST(SearchPath, ADirectoryThatOnlyContainsTheInstallNameDoesNotCount) {
  PluginInstall install({"Leaf.dll"});
  ScopedEnvironment environment;
  const std::string lookalike = install.Dir() + "-old/channels";
  environment.Set(kSearchPathVariable, lookalike);
  testsupport::StartedEngine engine(install.Dir());
  EXPECT_EQ(SearchPath(), PluginDirectories(install) + lookalike);
  EXPECT_NE(engine->engineInterfaceExt->GetChannelList()->GetItem(testplugin::kLeafType), nullptr);
  EXPECT_TRUE(Errors(engine).empty());
}

}  // namespace
}  // namespace pluginloading
