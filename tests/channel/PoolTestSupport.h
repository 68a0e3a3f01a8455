#pragma once

// Pools need channels of registered groups: members are test channels that a
// group registered with the started engine owns.

#include <EngineCore/channel/ChannelPoolManagement.h>

#include "ChannelTestSupport.h"

namespace channeltest {

inline constexpr GUID kOtherBase{0x0BA5E0FF, 0x00FF, 0x00FF, {0xF, 0xF, 0xF, 0xF, 0xF, 0xF, 0xF, 0xF}};

class PoolTest : public ChannelTest {
 protected:
  ChannelPoolManagement* Pools() { return Ext()->GetChannelPoolManagement(); }

  // A channel of `group`, which owns it.
  template <class T = TestChannel, class... Args>
  T* InGroup(Tvk_ChannelGroup* group, Args&&... args) {
    T* channel = new T(std::forward<Args>(args)...);
    group->AddChannel(channel);
    return channel;
  }

  // A pool user of type A standing for the pools of `paths`.
  TestChannel* User(Tvk_ChannelGroup* group, const char* name, std::initializer_list<const char*> paths) {
    TestChannel* user = InGroup(group, name);
    user->SetChannelInterfaceType(TVO_CUSTOMCHANNELGET);
    user->SetIfUsePoolChannel(true);
    for (const char* path : paths) channelInternal.AddPoolToChannel(user, path);
    return user;
  }

  // A parent with one multi-link position taking any type.
  TestChannel* Parent(Tvk_ChannelGroup* group, const char* name) {
    TestChannel* parent = InGroup(group, name);
    parent->SetChildCreateType(ChildCreation(), 0);
    return parent;
  }

  // The names of what the parent's nodes resolve to, "_" for nothing.
  static std::string Resolved(Tvk_Channel& parent) {
    std::string text;
    for (int i = 0; i < parent.GetChildCount(); ++i) {
      Tvk_Channel* child = parent.GetChild(i);
      text += (text.empty() ? "" : " ") + std::string(child && child->GetChannelName() ? child->GetChannelName() : "_");
    }
    return text;
  }

  // The engine's frame step: channels queued for their pools are laid out.
  void NextFrame() { Ext()->IncreaseTreeCount(); }

  Tvk_ChannelGroup* home = RegisteredGroup("Home");
  Tvk_ChannelGroup* away = engine->CreateNewGroup("Away", false, 0);
};

}  // namespace channeltest
