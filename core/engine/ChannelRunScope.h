#pragma once

#include "platform/EngineCoreExport.h"

class Engine;
class EngineInterface;

// Marks a stretch in which channel code runs: a frame, an event dispatch, a
// script run. A group deleted while any scope of its engine is open leaves the
// registry at once, so nothing finds it any more, but its channels are freed
// only when the last scope closes: a channel never goes while its own code, or
// that of a channel further up the call, is still on the stack. Whoever opens
// a scope must touch nothing of a channel after the scope closed, since the
// channel's group may go then.
class ENGINECORE_API ChannelRunScope {
 public:
  explicit ChannelRunScope(EngineInterface* engine);
  ~ChannelRunScope();

  ChannelRunScope(const ChannelRunScope&) = delete;
  ChannelRunScope& operator=(const ChannelRunScope&) = delete;

 private:
  Engine* engine_;
};
