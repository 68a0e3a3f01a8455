// What the engine looks up in "tagreader.dll".

#include <EngineCore/engine/PluginExports.h>

#include "Tvo_TagReader.h"

VARNEL_EXPORT_CHANNEL_TYPE(Tvo_TagReader, *Tvo_TagReader::TypeRecord())
