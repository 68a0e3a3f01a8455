#pragma once

// The group's link requests after a whole file is read: CheckRequestListForIndex
// for every index that holds a channel, in ascending order, each call handed
// only the requests for its own index.

class EngineInterface;
class Tvk_ChannelGroup;
class Tvk_List;

namespace group_internal {

void LinkRequestsOfPresentChannels(Tvk_ChannelGroup& group, Tvk_List& requests, EngineInterface* engine);

}  // namespace group_internal
