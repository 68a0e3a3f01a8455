#pragma once

#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/plugins/Tvo_BufferChannel.h>
#include <EngineCore/plugins/Tvo_FloatChannel.h>
#include <EngineCore/plugins/Tvo_TextChannel.h>

namespace lua_channel {

// Value, text and buffer channels are recognised by the base type their
// plug-in names; a channel of each kind is used through that kind's
// operations.
inline Tvo_FloatChannel* AsValueChannel(Tvk_Channel* channel) {
  if (!channel || channel->GetChannelType().baseGuid != kValueChannelType) return nullptr;
  return static_cast<Tvo_FloatChannel*>(channel);
}

inline Tvo_BufferChannel* AsBufferChannel(Tvk_Channel* channel) {
  if (!channel || channel->GetChannelType().baseGuid != kBufferChannelType) return nullptr;
  return static_cast<Tvo_BufferChannel*>(channel);
}

// A buffer channel's first two operations are a text channel's, so its bytes
// are read and written as text too.
inline Tvo_TextChannel* AsTextChannel(Tvk_Channel* channel) {
  if (!channel) return nullptr;
  if (Tvo_BufferChannel* buffer = AsBufferChannel(channel)) return buffer;
  if (channel->GetChannelType().baseGuid != kTextChannelType) return nullptr;
  return static_cast<Tvo_TextChannel*>(channel);
}

}  // namespace lua_channel
