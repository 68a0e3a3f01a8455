#pragma once

#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/foundation/Guid.h>

// The dynamic loading queue: the engine's unique channel that loads channel
// groups, textures and buffers over the following frames, for the scripts of
// Lua channels. Its operations follow those of Tvk_Channel in this order.
inline constexpr GUID kDynamicLuaLoadingType{0x3F6D2B81, 0x9C47, 0x4E5A, {0xB0, 0xD3, 0x7A, 0x28, 0xE1, 0x6F, 0x95, 0xC2}};

// What QueueFile loads a file into.
inline constexpr int kQueueTexture = 1;
inline constexpr int kQueueBuffer = 2;
// What GetQueueProgress answers for a name no load is known by.
inline constexpr float kUnknownLoad = -1.0f;

class Tvo_DynamicLuaLoading : public Tvk_Channel {
 public:
  // Advances the queued loads; does its work once per frame however often it
  // is called.
  virtual void UpdateQueue() = 0;
  // Queues loading the group file at `path` as instance `poolNr` of the pool;
  // the load is known by `extra` when given, else by the pool name.
  virtual void QueueChannelGroup(const char* path, const char* poolName, int poolNr, const char* extra) = 0;
  // Queues loading the file at `path` into `target`: kQueueTexture decodes
  // it into a texture channel, kQueueBuffer copies it into a buffer channel.
  // The load is known by `name` when given, else by `path`.
  virtual void QueueFile(const char* path, Tvk_Channel* target, const char* name, int kind) = 0;
  // 0 while the loads known by the name wait, 0.5 while their files are
  // read, 1 once they are done (landed or failed); the mean of the loads a
  // name covers. kUnknownLoad for a name no load is known by, including
  // removed ones.
  virtual float GetQueueProgress(const char* name) = 0;
  // Drops the loads known by the name; a file being read is read to its end
  // and thrown away, so a removed load never lands.
  virtual void RemoveFromQueue(const char* name) = 0;
  virtual void RemoveEntireQueue() = 0;
};
