// A plug-in library with a type record only, whose record the test can change
// after channels have read it.

#include <EngineCore/engine/PluginExports.h>
#include <EngineCore/foundation/BoundedText.h>

namespace {

ChannelType& Record() {
  static ChannelType record = MakeChannelType("Probe", GUID{0x7E57AB1E, 0x0001, 0x0002, {1, 2, 3, 4, 5, 6, 7, 8}});
  return record;
}

}  // namespace

ENGINECORE_C_API ChannelType* GetType() { return &Record(); }

ENGINECORE_C_API void RenameProbeType(const char* name) { CopyText(Record().name, name, sizeof(Record().name) - 1); }
