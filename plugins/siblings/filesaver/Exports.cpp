// What the engine looks up in "tagwriter.dll".

#include <EngineCore/engine/PluginExports.h>

#include "Tvo_TagWriter.h"

VARNEL_EXPORT_CHANNEL_TYPE(Tvo_TagWriter, *Tvo_TagWriter::TypeRecord())
