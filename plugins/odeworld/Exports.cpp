// What the engine looks up in the world channel's library.

#include <EngineCore/engine/PluginExports.h>

#include "Tvo_ODE_World.h"

namespace {

// Build number 0; the first value the engine carries is 1.
ChannelType OdeWorldType() {
  ChannelType record = MakeChannelType("ODE World", kOdeWorldType, kOdeWorldType, {.major = 1, .build = 0});
  record.userValue1 = 1;
  return record;
}

}  // namespace

VARNEL_EXPORT_CHANNEL_TYPE(Tvo_ODE_World, OdeWorldType())
