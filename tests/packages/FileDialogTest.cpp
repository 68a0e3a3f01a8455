// The headless file dialog: the environment, then the settings, then cancel.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/engine/FileDialogChannel.h>

#include "PackageSupport.h"

namespace {

// One row of the table. A nullopt environment leaves the variable unset, and a nullopt setting
// stores an empty string. The path is what the dialog should write, and an empty path means
// OpenFileDialog is expected to return false.
struct DialogCase {
  const char* what;
  std::optional<std::string> environment;
  std::optional<std::string> setting;
  std::string path;
};

TEST(FileDialog, ChoosesTheEnvironmentThenTheSettingThenNothing) {
  packagetest::PackageInstall install{"filedialog.dll"};
  testsupport::StartedEngine engine(install.Dir());
  ScopedEnvironment environment;
  // The cases expect 259 characters to come back whole and 260 to be refused rather than
  // shortened, so this length marks the dialog's limit.
  const std::string longest(259, 'p');
  const DialogCase cases[] = {
      {"environment only", "/data/a.vnl", std::nullopt, "/data/a.vnl"},
      {"environment before setting", "/data/a.vnl", "/data/b.vnl", "/data/a.vnl"},
      {"setting only", std::nullopt, "/data/b.vnl", "/data/b.vnl"},
      {"empty environment is not set", "", "/data/b.vnl", "/data/b.vnl"},
      {"nothing chosen", std::nullopt, "", ""},
      {"the longest path that fits", longest, std::nullopt, longest},
      {"a path that does not fit is not cut", longest + "p", "/data/b.vnl", ""},
      {"a setting that does not fit is not cut", std::nullopt, longest + "p", ""},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.what);
    environment.Set("VARNEL_OPEN_FILE", c.environment ? c.environment->c_str() : nullptr);
    ASSERT_TRUE(engine->engineInterfaceExt->SetRegData("OpenFile", c.setting ? c.setting->c_str() : ""));
    // A fresh dialog is made for each case so nothing from an earlier case carries over, and it is
    // deleted at the end of the pass.
    auto* dialog = static_cast<Tvo_FileDialogChannel*>(engine->InitChannelFromType(kFileDialogType, nullptr, false));
    ASSERT_NE(dialog, nullptr);
    char path[kFileDialogPathSize];
    // Prefilling with 'x' shows whether a terminator was written. Refused and cancelled cases
    // still expect an empty string, so the dialog must clear the buffer even when it returns
    // false.
    std::memset(path, 'x', sizeof path);
    EXPECT_EQ(dialog->OpenFileDialog("Varnel file (*.vnl)", "vnl", path), !c.path.empty());
    EXPECT_EQ(std::string(path), c.path);
    delete dialog;
  }
}

}  // namespace
