// The frame step, event dispatch and window messages.

#include <gtest/gtest.h>

#include <memory>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/engine/WindowMessage.h>
#include <EngineCore/foundation/DllInterface.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>

#include "TestChannels.h"
#include "TestSupport.h"

using enginetest::EventChannel;

namespace {

class EngineFrameTest : public ::testing::Test {
 protected:
  EngineInterfaceExt* ext() { return engine->engineInterfaceExt; }
  testsupport::StartedEngine engine;
  testsupport::ScopedGlobalEngine globalEngineGuard{engine.Get()};
};

// IncreaseTreeCount steps the count on its own, without a control, from 0 up to 30000; the 30001st
// step gives 0.
TEST_F(EngineFrameTest, TreeCountRunsToThirtyThousandThenWraps) {
  EXPECT_EQ(engine->GetTreeCalculateCount(), 0);
  for (int i = 0; i < 30000; ++i) ext()->IncreaseTreeCount();
  EXPECT_EQ(engine->GetTreeCalculateCount(), 30000);
  ext()->IncreaseTreeCount();
  EXPECT_EQ(engine->GetTreeCalculateCount(), 0);
}

// Each IncreaseTreeCount dispatches the frame event once to every registered channel, recorded as
// event 0 with data 0. The null-channel, event 5 and event -1 registrations cause no calls.
// GetCurrentEvent keeps the last event dispatched.
TEST_F(EngineFrameTest, FrameEventReachesEveryRegisteredChannelOncePerFrame) {
  EventChannel a, b, never;
  engine->AddChannelToEvent(&a, kEventFrame);
  engine->AddChannelToEvent(&b, kEventFrame);
  engine->AddChannelToEvent(&never, 5);  // no such event is ever dispatched
  engine->AddChannelToEvent(nullptr, kEventFrame);
  engine->AddChannelToEvent(&never, -1);

  ext()->IncreaseTreeCount();
  ext()->IncreaseTreeCount();

  ASSERT_EQ(a.events.size(), 2u);
  EXPECT_EQ(a.events[0], std::make_pair(0, 0ul));
  EXPECT_EQ(b.events.size(), 2u);
  EXPECT_TRUE(never.events.empty());
  EXPECT_EQ(ext()->GetCurrentEvent(), kEventFrame);
  engine->RemoveChannelFromEvent(&a, kEventFrame);
  engine->RemoveChannelFromEvent(&b, kEventFrame);
  engine->RemoveChannelFromEvent(&never, 5);
}

// ProcessWindowMessage puts the window, message, wParam and lParam into a WindowMessage and
// dispatches its address as the data. The negative lParam comes back unchanged.
TEST_F(EngineFrameTest, WindowMessagesArriveAsEventOneWithTheirData) {
  EventChannel listener;
  engine->AddChannelToEvent(&listener, kEventWindowMessage);
  HWND window = reinterpret_cast<HWND>(0x1234);
  ext()->ProcessWindowMessage(window, 0x0201, 7, -9);

  ASSERT_EQ(listener.events.size(), 1u);
  EXPECT_EQ(listener.events[0].first, kEventWindowMessage);
  const auto* message = reinterpret_cast<const WindowMessage*>(listener.events[0].second);
  EXPECT_EQ(message->message, 0x0201u);
  EXPECT_EQ(message->wParam, 7u);
  EXPECT_EQ(message->lParam, -9);
  EXPECT_EQ(message->window, window);
  EXPECT_EQ(ext()->GetCurrentEvent(), kEventWindowMessage);
  engine->RemoveChannelFromEvent(&listener, kEventWindowMessage);
}

// The first call on first registers late. Late lands behind the running position, so it is called
// once within the same frame.
TEST_F(EngineFrameTest, RegistrationDuringDispatchIsReachedWhenItLandsBehind) {
  EventChannel first, late;
  first.onEvent = [&](int, unsigned long) {
    if (first.events.size() == 1) engine->AddChannelToEvent(&late, kEventFrame);
  };
  engine->AddChannelToEvent(&first, kEventFrame);
  ext()->IncreaseTreeCount();
  EXPECT_EQ(late.events.size(), 1u) << "appended behind the current position: reached in the same dispatch";
  engine->RemoveChannelFromEvent(&first, kEventFrame);
  engine->RemoveChannelFromEvent(&late, kEventFrame);
}

// Removing a pair removes every copy of it but no other event. Twice gets 2 calls in the first
// frame, none in the second and 1 from the message, 3 in all, while other gets one call per frame.
TEST_F(EngineFrameTest, RemoveChannelFromEventRemovesEveryDuplicateOfThePair) {
  EventChannel twice, other;
  engine->AddChannelToEvent(&twice, kEventFrame);
  engine->AddChannelToEvent(&other, kEventFrame);
  engine->AddChannelToEvent(&twice, kEventFrame);
  engine->AddChannelToEvent(&twice, kEventWindowMessage);

  ext()->IncreaseTreeCount();
  EXPECT_EQ(twice.events.size(), 2u) << "a pair registered twice is called twice";

  engine->RemoveChannelFromEvent(&twice, kEventFrame);
  ext()->IncreaseTreeCount();
  ext()->ProcessWindowMessage(nullptr, 1, 0, 0);
  EXPECT_EQ(twice.events.size(), 3u) << "only the window-message registration is left";
  EXPECT_EQ(other.events.size(), 2u);
  engine->RemoveChannelFromEvent(&twice, kEventWindowMessage);
  engine->RemoveChannelFromEvent(&other, kEventFrame);
}

// UpdateChannelTree calls the start group's channel once; an index with no group, here 99, calls
// nothing.
TEST_F(EngineFrameTest, UpdateChannelTreeCallsTheStartChannelOfTheStartGroup) {
  Tvk_ChannelGroup* group = engine->CreateNewGroup("Start", false, -1);
  ASSERT_NE(group, nullptr);
  auto* start = new EventChannel();
  group->AddChannel(start);
  ext()->SetStartGroup(group->GetGroupIndex());
  ext()->UpdateChannelTree();
  EXPECT_EQ(start->calls, 1);
  ext()->SetStartGroup(99);  // no such group: nothing is called
  ext()->UpdateChannelTree();
  EXPECT_EQ(start->calls, 1);
}

// The engine is created with new so that it can still be used after Release. GetCurrentEvent gives
// -1 before anything is dispatched. After Release neither a frame nor a window message reaches the
// channel, and GetCurrentEvent reports -3.
TEST(EngineReleaseTest, NothingIsDispatchedAfterRelease) {
  testsupport::ScopedSettingsRoot settings;
  auto* engine = new EngineInterface();
  testsupport::ScopedGlobalEngine globalEngineGuard(engine);
  engine->engineInterfaceExt->InitEngine(nullptr, "Tests");
  EventChannel channel;
  engine->AddChannelToEvent(&channel, kEventFrame);
  EXPECT_EQ(engine->engineInterfaceExt->GetCurrentEvent(), -1) << "nothing dispatched yet";
  engine->engineInterfaceExt->Release();
  engine->engineInterfaceExt->IncreaseTreeCount();
  engine->engineInterfaceExt->ProcessWindowMessage(nullptr, 1, 0, 0);
  EXPECT_TRUE(channel.events.empty());
  EXPECT_EQ(engine->engineInterfaceExt->GetCurrentEvent(), -3);
  delete engine;
}

}  // namespace
