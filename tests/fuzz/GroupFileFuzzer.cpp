// Group files read from memory through the real loader and saver plug-ins:
// whatever loads is saved again.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/group/TvkFile.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>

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
  // A copy of exactly the input's bytes: reading one byte past it is caught.
  std::vector<char> bytes(data, data + size);
  Tvk_ChannelGroup group(engine);
  group.LoadChannelGroupFromBuffer("fuzz.cgr", static_cast<int>(bytes.size()), bytes.data(), true);
  TvkFileSaver saver(engine);
  saver.OpenMemory();
  group.SaveChannelGroup(saver);
  return 0;
}
