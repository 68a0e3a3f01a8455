// The channel type of the group file benchmark: a channel with one multi-link
// position and nothing of its own to save.

#include <EngineCore/channel/ChildLinks.h>
#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/engine/PluginExports.h>

#include "BenchLinkerType.h"

namespace {

class BenchLinker : public Tvk_Channel {
 public:
  BenchLinker() { SetChildCreateType(ChildCreation(), 0); }
};

}  // namespace

VARNEL_EXPORT_CHANNEL_TYPE(BenchLinker, MakeChannelType("Group file bench linker", kBenchLinkerType))
