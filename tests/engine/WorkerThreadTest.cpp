// Worker threads registered with the engine and stopped cooperatively.

#include <gtest/gtest.h>

#include <atomic>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/engine/Tvk_Tread.h>
#include <EngineCore/foundation/DllInterface.h>

#include "TestSupport.h"

namespace {

// Works until asked to stop, noting the custom pointer it sees on the way.
class PollingWorker : public Tvk_RunTread {
 public:
  // The counter belongs to the test and must outlive the worker.
  explicit PollingWorker(std::atomic<int>* seenAfterStop) : seenAfterStop_(seenAfterStop) {}
  // The worker polls every millisecond until either stop condition holds. It then records 0 if the
  // custom pointer is no longer answered, or 1 if it still is.
  void TreadFunction() override {
    started = true;
    while (GetIfContinueTreadCalls() && !GetIfExitThread()) testsupport::SleepMilliseconds(1);
    *seenAfterStop_ = GetCustomPointer() == nullptr ? 0 : 1;
  }
  // This flag is atomic because the test thread spins on it while the worker sets it.
  std::atomic<bool> started{false};

 private:
  std::atomic<int>* seenAfterStop_;
};

// Adds nothing to Tvk_RunTread, so starting it runs the base behaviour.
class QuickWorker : public Tvk_RunTread {};

class WorkerThreadTest : public ::testing::Test {
 protected:
  EngineInterfaceExt* ext() { return engine->engineInterfaceExt; }
  testsupport::StartedEngine engine;
  testsupport::ScopedGlobalEngine globalEngineGuard{engine.Get()};
};

// Handles take the lowest free slot as their class ID: 0, 1, 2. Killing b, which never started,
// frees ID 1 at once, and the next handle takes 1 again. Unknown IDs answer null, and a null kill
// is accepted.
TEST_F(WorkerThreadTest, HandlesGetTheirSlotAsClassIdAndFreedIdsAreReused) {
  Tvk_Tread* a = ext()->GetNewTread();
  Tvk_Tread* b = ext()->GetNewTread();
  Tvk_Tread* c = ext()->GetNewTread();
  EXPECT_EQ(a->GetClassID(), 0);
  EXPECT_EQ(b->GetClassID(), 1);
  EXPECT_EQ(c->GetClassID(), 2);
  EXPECT_EQ(ext()->GetTreadFromID(1), b);
  ext()->KillTread(b);  // never started: deleted at once
  EXPECT_EQ(ext()->GetTreadFromID(1), nullptr);
  EXPECT_EQ(ext()->GetTreadFromID(7), nullptr);
  EXPECT_EQ(ext()->GetNewTread()->GetClassID(), 1);
  ext()->KillTread(nullptr);
}

// A null worker is refused and nothing runs. A worker not started through a handle cannot create a
// thread by itself.
TEST_F(WorkerThreadTest, StartRefusesNullAndAWorkerWithoutHandleCannotCreate) {
  Tvk_Tread* thread = ext()->GetNewTread();
  EXPECT_FALSE(thread->StartTread(nullptr));
  EXPECT_FALSE(thread->GetIfTreadRunning());
  QuickWorker loose;
  EXPECT_FALSE(loose.CreateTread());
}

TEST_F(WorkerThreadTest, KillingAFinishedWorkerRemovesItsHandle) {
  Tvk_Tread* thread = ext()->GetNewTread();
  const int id = thread->GetClassID();
  ASSERT_TRUE(thread->StartTread(new QuickWorker()));
  EXPECT_TRUE(thread->GetIfTreadRunning());
  ext()->KillTread(thread);
  EXPECT_EQ(ext()->GetTreadFromID(id), nullptr);
}

// Waiting for started makes the pointer check happen while the worker runs. Reading the counter
// right after KillTread relies on the kill returning only once the worker has stored its result.
TEST_F(WorkerThreadTest, CustomPointerIsAnsweredOnlyWhileTheOwnerWantsTheWorker) {
  std::atomic<int> seenAfterStop{-1};
  int data = 5;
  Tvk_Tread* thread = ext()->GetNewTread();
  auto* worker = new PollingWorker(&seenAfterStop);
  worker->SetCustomPointer(&data);
  ASSERT_TRUE(thread->StartTread(worker));
  while (!worker->started) testsupport::SleepMilliseconds(1);
  EXPECT_EQ(worker->GetCustomPointer(), &data);
  EXPECT_TRUE(thread->GetIfKeepRunningTread());
  ext()->KillTread(thread);
  EXPECT_EQ(seenAfterStop.load(), 0) << "once closing began the worker saw no pointer";
}

// The worker is left running. Stopping it is left to the fixture's teardown.
TEST_F(WorkerThreadTest, ReleaseStopsRunningWorkers) {
  std::atomic<int> seen{-1};
  Tvk_Tread* thread = ext()->GetNewTread();
  auto* worker = new PollingWorker(&seen);
  ASSERT_TRUE(thread->StartTread(worker));
  while (!worker->started) testsupport::SleepMilliseconds(1);
  // The fixture's release asks the worker to stop and waits for it.
}

}  // namespace
