// What the engine looks up in "texture.dll".

#include <EngineCore/engine/PluginExports.h>

#include "Tvo_Texture.h"

VARNEL_EXPORT_CHANNEL_TYPE(Tvo_Texture, *Tvo_Texture::TypeRecord())
