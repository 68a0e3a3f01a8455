// "channels.lst" read by an engine starting on a scratch install directory;
// every type the list then holds is created once, so a false entry is met
// where it would be used.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/engine/ChannelList.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>

#include "FuzzEngine.h"

namespace {
std::unique_ptr<fuzzsupport::ScratchInstall> install;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Prepare();
  install = std::make_unique<fuzzsupport::ScratchInstall>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream list(install->Path() / "channels.lst", std::ios::binary | std::ios::trunc);
    list.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  EngineInterface* engine = fuzzsupport::StartEngine(install->Path().string());
  ChannelList* channels = engine->engineInterfaceExt->GetChannelList();
  std::vector<GUID> types;
  for (int i = 0; channels && i < channels->GetItemCount(); ++i) types.push_back(channels->GetItem(i)->type.guid);
  for (const GUID& type : types) delete engine->InitChannelFromType(type, nullptr, false);
  fuzzsupport::StopEngine(engine);
  return 0;
}
