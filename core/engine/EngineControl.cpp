// The host's control object: start-up, projects, the frame, shut-down.

#include "EngineControl.h"

#include <new>

#include "ChannelRunScope.h"
#include "EngineInterface.h"
#include "EngineInterfaceExt.h"
#include "ErrorLogOutPut.h"
#include "FileDialogChannel.h"
#include "foundation/BoundedText.h"
#include "foundation/Diagnostics.h"
#include "group/Tvk_ChannelGroup.h"
#include "platform/Platform.h"

// Only ever set to true, by InitEngine; nothing here clears it.
bool engineControlHosted = false;

namespace {

// The box has no owner window and offers only OK.
void ShowErrorBox(const char* text) {
  platform::ShowModalMessageBox(nullptr, text, "Varnel Error", platform::MessageBoxIcon::Error,
                                platform::MessageBoxButtons::Ok);
}

}  // namespace

EngineControl::EngineControl()
    : engineInterface_(nullptr),
      startGroup_(nullptr),
      commandLine_{},
      initialized_(false),
      errorLog_(nullptr),
      inLoop_(false),
      installDir_{},
      registryKey_{} {}

EngineControl::~EngineControl() {
  // A control whose InitEngine failed or never ran has nothing to release. The message is shown
  // only when an interface still exists.
  if (!initialized_) {
    if (engineInterface_) {
      engineInterface_->showErrorMessage(
          "EngineControl: Engine is already deleted or being deleted at this time. Request to release engine is "
          "ignored.");
    }
    return;
  }
  initialized_ = false;
  // Release runs while the interface still exists; the interface is deleted only afterwards.
  engineInterface_->engineInterfaceExt->Release();
  delete engineInterface_;
  engineInterface_ = nullptr;
  // The error log goes last, so messages emitted while the engine releases still reach it.
  delete errorLog_;
  errorLog_ = nullptr;
  // InitEngine pointed debugOutPut at this log, so it is cleared to keep later writes away from
  // the freed object.
  debugOutPut = nullptr;
}

bool EngineControl::InitEngine(HINSTANCE instance, char* className, HWND window) {
  initialized_ = false;
  engineControlHosted = true;

  // With nothrow, a failed allocation yields null instead of throwing, and the check below handles
  // that.
  engineInterface_ = new (std::nothrow) EngineInterface();
  if (engineInterface_) {
    engineInterface_->engineInterfaceExt->SetInstallDir(installDir_);
    engineInterface_->engineInterfaceExt->SetVarnelRegKey(registryKey_);
    // The log reads its "WriteErrorLog" setting, so the key is set first.
    errorLog_ = new ErrorLogOutPut(engineInterface_);
    debugOutPut = errorLog_;
  }
  if (!engineInterface_) {
    platform::ShowModalMessageBox(nullptr, "EngineControl::InitEngine: Out of memory", "Varnel Error",
                                  platform::MessageBoxIcon::None, platform::MessageBoxButtons::Ok);
    return false;
  }

  if (engineInterface_->engineInterfaceExt->InitEngine(instance, className)) {
    engineInterface_->engineInterfaceExt->SetWindowHandle(window);
    initialized_ = true;
    return true;
  }

  // On failure the log is deleted before the engine is released, so release messages no longer
  // reach it. The control ends with no interface, and its destructor then takes the early return.
  ShowErrorBox("An error occured during the initalization of Varnel");
  delete errorLog_;
  errorLog_ = nullptr;
  debugOutPut = nullptr;
  engineInterface_->engineInterfaceExt->Release();
  delete engineInterface_;
  engineInterface_ = nullptr;
  return false;
}

int EngineControl::LoadProject() {
  if (!engineInterface_) return kProjectUnreadable;
  EngineInterfaceExt* ext = engineInterface_->engineInterfaceExt;

  // The array holds 260 bytes. A command line is copied up to 258 of them, and the dialog's answer
  // is cut by zeroing the last byte.
  char path[260] = {};
  if (commandLine_[0]) {
    CopyText(path, commandLine_, 258);
  } else {
    Tvk_Channel* channel = engineInterface_->InitChannelFromType(kFileDialogType, nullptr, false);
    if (!channel) {
      ShowErrorBox(
          "The varnel viewer was unable to start the file dialog module. Please re-install the viewer package.");
      return kProjectUnreadable;
    }
    auto* dialog = static_cast<Tvo_FileDialogChannel*>(channel);
    dialog->OpenFileDialog("Varnel file (*.vnl)", "vnl", path);
    path[sizeof(path) - 1] = '\0';
    delete dialog;  // it never joins a group
  }

  // The old project's groups go whether or not a file was chosen. A cancelled dialog therefore
  // leaves an empty engine and returns kProjectNoFile.
  ext->ReleaseGroups();
  startGroup_ = nullptr;  // it was one of the groups just deleted
  if (!path[0]) return kProjectNoFile;

  int result = ext->InitializeVNLFile(path);
  // Any other answer from the package loader is passed through unchanged.
  if (result != kProjectLoaded) return result;
  startGroup_ = ext->GetVNLStartGroup();
  return startGroup_ ? kProjectLoaded : kProjectStartGroupFailed;
}

void EngineControl::EngineLoop() {
  // A channel that pumps window messages during a frame can make the host call
  // in again; that nested call does nothing.
  if (inLoop_ || !initialized_) return;
  inLoop_ = true;
  // Groups that channels delete during the frame go when it ends.
  const ChannelRunScope running(engineInterface_);
  EngineInterfaceExt* ext = engineInterface_->engineInterfaceExt;
  // Advancing the tree count drains the pool-link queue and raises the frame event. Only after
  // that is the start group looked up and run.
  ext->IncreaseTreeCount();
  // The group is looked up by index on every frame, so a start group that changed or went since
  // the last frame is picked up. An index with no group leaves startGroup_ null, and the frame
  // runs nothing.
  startGroup_ = engineInterface_->GetChannelGroup(ext->GetStartGroup());
  if (startGroup_) startGroup_->CallStartChannel();
  // Cleared only on the normal path; the scope above closes after this line, when the function
  // returns.
  inLoop_ = false;
}

void EngineControl::SetCommandLine(char* text) {
  if (text) CopyText(commandLine_, text, sizeof(commandLine_) - 1);
}

EngineInterface* EngineControl::GetEngineInterface() { return engineInterface_; }

void EngineControl::ProcessWindowMessage(HWND window, unsigned int message, WPARAM wParam, LPARAM lParam) {
  if (engineInterface_ && initialized_) {
    engineInterface_->engineInterfaceExt->ProcessWindowMessage(window, message, wParam, lParam);
  }
}

void EngineControl::SetInstallDir(const char* dir) {
  if (dir) CopyText(installDir_, dir, sizeof(installDir_) - 1);
}

void EngineControl::SetVarnelRegKey(const char* key) {
  if (key) CopyText(registryKey_, key, sizeof(registryKey_) - 1);
}

bool EngineControl::GetIfKeepRunningApplication() {
  // False while no engine exists, that is, before InitEngine or after it failed.
  return engineInterface_ ? engineInterface_->engineInterfaceExt->GetIfKeepRunningApplication() : false;
}
