// What the engine looks up in "texture.dll".

#include <new>

#include "EngineCoreExport.h"
#include "Tvo_Texture.h"

VARNEL_PLUGIN_C_API ChannelType* GetType() { return Tvo_Texture::TypeRecord(); }

VARNEL_PLUGIN_C_API DllInterface* InitDLL() {
  try {
    return new Tvo_Texture();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
