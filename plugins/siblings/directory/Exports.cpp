// What the engine looks up in "Directory.dll".

#include <EngineCore/engine/PluginExports.h>

#include "Tvo_DirectoryListing.h"

VARNEL_EXPORT_CHANNEL_TYPE(Tvo_DirectoryListing, *Tvo_DirectoryListing::TypeRecord())
