// Worker threads started on behalf of channels and stopped cooperatively.

#include "Tvk_Tread.h"

#include "EngineInterface.h"
#include "EngineInterfaceExt.h"
#include "foundation/Diagnostics.h"
#include "foundation/DllInterface.h"
#include "platform/Platform.h"

namespace {

// CloseTread waits at most 30000 ms for the worker to report ready, checking every 10 ms, so about
// 3000 checks before it gives up.
constexpr std::uint32_t kCloseWaitMs = 30000;
constexpr std::uint32_t kClosePollMs = 10;

// Thread entry; the argument is the worker that CreateTread passed. Ready stays false while
// TreadFunction runs, so CloseTread keeps waiting until it returns.
void RunWorker(void* argument) {
  auto* worker = static_cast<Tvk_RunTread*>(argument);
  worker->SetIfTreadReady(false);
  worker->TreadFunction();
  // The owner may delete the worker as soon as it reads ready: nothing of it is
  // touched after this call.
  worker->SetIfTreadReady(true);
  platform::ExitCurrentThread();
}

// Switches the process-wide message sink on or off; with no sink installed it does nothing.
void SetSinkEnabled(bool enabled) {
  if (debugOutPut) debugOutPut->SetUseDebug(enabled);
}

}  // namespace

// ---- Tvk_RunTread ----------------------------------------------------------------------

Tvk_RunTread::Tvk_RunTread()
    : treadClass_(nullptr),
      treadReady_(false),
      threadHandle_(nullptr),
      threadId_(0),
      customPointer_(nullptr),
      exitThread_(false),
      userData_(0) {}

// Only the handle is released here; the thread itself is neither stopped nor waited for.
Tvk_RunTread::~Tvk_RunTread() {
  if (threadHandle_) platform::CloseThreadHandle(threadHandle_);
  threadHandle_ = nullptr;
}

void Tvk_RunTread::TreadFunction() {}
void Tvk_RunTread::ExitThread() { exitThread_ = true; }
bool Tvk_RunTread::GetIfExitThread() { return exitThread_; }
void Tvk_RunTread::SetTreadClass(Tvk_Tread* tread) { treadClass_ = tread; }
bool Tvk_RunTread::GetIfTreadReady() { return treadReady_; }

// The handle is held until the worker object goes, so the creating thread and
// the worker never race over it; the flag alone changes here.
void Tvk_RunTread::SetIfTreadReady(bool ready) { treadReady_ = ready; }

// Needs a handle attached through SetTreadClass, which StartTread does first; without one no
// thread is created.
bool Tvk_RunTread::CreateTread() {
  if (!treadClass_) return false;
  int error = 0;
  std::uint32_t id = 0;
  platform::ThreadHandle handle = platform::CreateThread(RunWorker, this, &id, &error);
  // A failed creation is tried once more with the same arguments before the error code is
  // reported.
  if (!handle) handle = platform::CreateThread(RunWorker, this, &id, &error);
  if (!handle) {
    if (globalEngine) globalEngine->showErrorMessage("Error thread not created : ", error);
    return false;
  }
  threadHandle_ = handle;
  threadId_ = id;
  return true;
}

// Detaching from the handle makes GetIfContinueTreadCalls answer false from now on; the thread
// handle stays open until the destructor closes it.
void Tvk_RunTread::ForceTreadClose() {
  if (threadHandle_) platform::TerminateThread(threadHandle_);
  treadClass_ = nullptr;
}

// TreadFunction overrides poll this: it turns false once the handle is detached or CloseTread has
// cleared keepRunning_.
bool Tvk_RunTread::GetIfContinueTreadCalls() { return treadClass_ ? treadClass_->GetIfKeepRunningTread() : false; }

// The custom pointer is handed out only while calls may continue, so a stopping worker gets null.
void* Tvk_RunTread::GetCustomPointer() { return GetIfContinueTreadCalls() ? customPointer_ : nullptr; }
void Tvk_RunTread::SetCustomPointer(void* pointer) { customPointer_ = pointer; }
std::uint32_t Tvk_RunTread::GetUserData() { return userData_; }

// ---- Tvk_Tread ---------------------------------------------------------------------------

Tvk_Tread::Tvk_Tread() : Tvk_Tread(globalEngine) {}

Tvk_Tread::Tvk_Tread(EngineInterface* engine)
    : runTread_(nullptr), running_(false), engine_(engine), keepRunning_(false), classID_(0) {}

// A worker still attached here means CloseTread never finished, so the thread is terminated and
// the worker deleted in place.
Tvk_Tread::~Tvk_Tread() {
  running_ = false;
  keepRunning_ = false;
  if (!runTread_) return;
  if (engine_) engine_->showErrorMessage("Tvk_Tread::~Tvk_Tread ForceTreadClose something is wrong in the thread");
  runTread_->ForceTreadClose();
  runTread_->SetTreadClass(nullptr);
  delete runTread_;
  runTread_ = nullptr;
}

// Both flags are set before the thread exists, so the thread's first GetIfContinueTreadCalls
// already sees true.
bool Tvk_Tread::StartTread(Tvk_RunTread* worker) {
  if (!worker) return false;
  runTread_ = worker;
  worker->SetTreadClass(this);
  running_ = true;
  keepRunning_ = true;
  if (worker->CreateTread()) return true;
  running_ = false;
  keepRunning_ = false;
  return false;  // the worker stays attached and owned
}

// The loop runs at most twice: the first pass asks the worker to exit and waits for ready, the
// second deletes it and unregisters the handle. On timeout it returns with the worker still
// attached, leaving it to the destructor.
void Tvk_Tread::CloseTread() {
  for (;;) {
    keepRunning_ = false;
    if (!runTread_) return;

    if (runTread_->GetIfTreadReady()) {
      delete runTread_;
      runTread_ = nullptr;
      running_ = false;
      // KillTread deletes this handle: nothing of it may be used afterwards.
      if (engine_) engine_->engineInterfaceExt->KillTread(this);
      return;
    }

    // Messages emitted while the host's thread waits are dropped.
    SetSinkEnabled(false);
    runTread_->ExitThread();
    const std::uint32_t start = platform::GetTickCount();
    while (!runTread_->GetIfTreadReady()) {
      // Unsigned subtraction keeps the elapsed time right across a wrap of the tick counter.
      if (platform::GetTickCount() - start > kCloseWaitMs) {
        SetSinkEnabled(true);
        if (engine_) engine_->showErrorMessage("Thread is not responding");
        return;
      }
      platform::SleepMilliseconds(kClosePollMs);
    }
    SetSinkEnabled(true);
  }
}

// Only raises the worker's exit flag; it neither waits nor detaches.
void Tvk_Tread::ExitThread() {
  if (runTread_) runTread_->ExitThread();
}

bool Tvk_Tread::GetIfTreadRunning() { return running_; }
bool Tvk_Tread::GetIfKeepRunningTread() { return keepRunning_; }
int Tvk_Tread::GetClassID() { return classID_; }
void Tvk_Tread::SetClassID(int id) { classID_ = id; }
