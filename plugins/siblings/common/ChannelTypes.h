#pragma once

// How the plug-ins recognise a channel they were linked to or handed: by its
// type record, the channel's own type or the type it is based on.

#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/foundation/Guid.h>

// Whether `channel` exists and is of `type` or based on it.
inline bool IsOfType(Tvk_Channel* channel, const GUID& type) {
  if (!channel) return false;
  const ChannelType record = channel->GetChannelType();
  return record.guid == type || record.baseGuid == type;
}
