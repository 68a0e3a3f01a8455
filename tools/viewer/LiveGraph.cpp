/*
 * Describes the engine's start group as JSON for the live page. BeforeFrame records the group's
 * index and takes a CallSnapshot. AfterFrame then lists every channel with its name, type and
 * interface, plus the links between channels of the same group. It marks a channel as reached when
 * the snapshot shows its calling time changed. The two calls belong around the same frame, because
 * AfterFrame relies on the index and snapshot that BeforeFrame left behind.
 */
#include "LiveGraph.h"

#include <cstring>
#include <nlohmann/json.hpp>

#include <EngineCore/channel/ChildLinks.h>
#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>

#include "LiveFeed.h"

namespace viewer {
namespace {

Tvk_ChannelGroup* StartGroup(EngineInterface* engine) {
  return engine->GetChannelGroup(engine->engineInterfaceExt->GetStartGroup());
}

const char* InterfaceName(int type) {
  // Indexed by the channel's interface type; any value outside 0 to 5 gives "unknown" instead of
  // reading past the array.
  static const char* const names[] = {"private", "public", "public call", "parameter", "custom get", "public custom get"};
  return type >= 0 && type < 6 ? names[type] : "unknown";
}

std::string TypeName(Tvk_Channel* channel) {
  const ChannelType type = channel->GetChannelType();
  // type.name is a fixed-size array that need not end in a null byte; strnlen stops at its size.
  return std::string(type.name, strnlen(type.name, sizeof type.name));
}

}  // namespace

void LiveGraph::BeforeFrame(EngineInterface* engine) {
  Tvk_ChannelGroup* group = StartGroup(engine);
  // Stores which group the snapshot belongs to, so AfterFrame can tell whether the frame replaced
  // it.
  groupIndex_ = group ? group->GetGroupIndex() : -1;
  before_.Take(engine);
}

std::string LiveGraph::AfterFrame(EngineInterface* engine, long frame) {
  Tvk_ChannelGroup* group = StartGroup(engine);
  // A null group is what the page shows as "no start group".
  if (!group) return JsonText({{"frame", frame}, {"group", nullptr}});
  // The frame may have replaced the start group; then nothing counts as reached.
  const bool sameGroup = group->GetGroupIndex() == groupIndex_;
  // -1 means no start channel is set, and channel 0 is used instead; for example -1 gives 0 and 3
  // stays 3.
  const int start = group->GetStartChannel() == -1 ? 0 : group->GetStartChannel();
  nlohmann::json channels = nlohmann::json::array(), links = nlohmann::json::array();
  const int count = group->GetChannelCount();
  for (int i = 0; i < count; ++i) {
    Tvk_Channel* channel = group->GetChannel(i);
    if (!channel) continue;
    const bool changed = sameGroup && before_.Reached({groupIndex_, channel});
    const char* name = channel->GetChannelName();
    channels.push_back({{"index", i},
                        {"name", name ? name : ""},
                        {"type", TypeName(channel)},
                        {"interface", InterfaceName(channel->GetChannelInterfaceType())},
                        {"reached", changed || (sameGroup && i == start)}});
    for (int c = 0; c < channel->GetChildCount(); ++c) {
      const ChildInfo* node = channel->GetChildInfo(c);
      // Only links inside the group are drawn; a child elsewhere has no node here.
      if (!node || !node->channel || node->channel->GetChannelGroup() != group) continue;
      // The target is the child's own index number, which the page matches against the "index" of
      // a channel node.
      links.push_back({{"from", i}, {"to", node->channel->GetChannelIDIndexNr()}, {"position", node->linkPosition}});
    }
  }
  const char* file = group->GetChannelGroupFileName();
  const char* pool = group->GetPoolName();
  // The group's label is its pool name when that is non-empty, else its file name, else an empty
  // string.
  return JsonText({{"frame", frame},
                   {"group", pool && *pool ? pool : (file ? file : "")},
                   {"start", start},
                   {"channels", channels},
                   {"links", links}});
}

}  // namespace viewer
