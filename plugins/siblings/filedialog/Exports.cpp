// What the engine looks up in "filedialog.dll".

#include <EngineCore/engine/PluginExports.h>

#include "Tvo_FileDialog.h"

VARNEL_EXPORT_CHANNEL_TYPE(Tvo_FileDialog, *Tvo_FileDialog::TypeRecord())
