// The Lua channel's record read into a channel linked to a value channel:
// the script it carries starts while the record is read and runs under the
// script budgets (small ones, set by the fuzz settings), its GetValue and
// CallChannel run once, and the group then goes, closing the script with
// its finalisers.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/group/TvkFile.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>
#include <EngineCore/plugins/Tvo_FloatChannel.h>
#include <EngineCore/plugins/Tvo_Lua.h>

#include "FuzzEngine.h"

namespace {
EngineInterface* engine = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Prepare();
  engine = fuzzsupport::StartEngine(fuzzsupport::EngineDir());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<char> bytes(data, data + size);
  auto* group = new Tvk_ChannelGroup(engine);
  Tvk_Channel* value = engine->InitChannelFromType(kValueChannelType, group, true);
  auto* lua = static_cast<Tvo_Lua*>(engine->InitChannelFromType(kLuaScriptType, group, true));
  if (lua && value) {
    lua->SetChild(value, -1, 0);
    TvkFileLoader loader(engine);
    loader.SetBuffer(bytes.data(), static_cast<int>(bytes.size()), false);
    if (lua->LoadChannel(loader, group)) {
      lua->RunScriptValue();
      lua->CallChannel();
    }
  }
  delete group;
  return 0;
}
