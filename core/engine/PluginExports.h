#pragma once

// What a channel plug-in exports, in two lines. A plug-in library offers one
// channel type: `GetType` answers its type record and `InitDLL` makes one
// channel of it. Both are looked up by name, so they are plain C functions.
//
//   VARNEL_EXPORT_CHANNEL_TYPE(MyChannel, MakeChannelType("My Channel", kMyType))
//
// defines both for the channel class MyChannel (default-constructible, derived
// from Tvk_Channel). The engine calls InitDLL with its plug-in lock held and
// with globalEngine and globalDllInstance set, so the constructor may reach
// the engine through engine_.

#include <new>

#include "foundation/BoundedText.h"
#include "foundation/ChannelType.h"
#include "foundation/DllInterface.h"
#include "foundation/Guid.h"
#include "platform/EngineCoreExport.h"

// The plug-in's own version numbers; the middle one of the record is always
// the engine version the plug-in is built for.
struct ChannelTypeVersion {
  int major = 1;
  int build = 1;
};

// A type record: the display name (cut to 79 characters), the type GUID, the
// base type GUID (channels are used as their base type by other channels; a
// type of its own kind names itself) and the version.
inline ChannelType MakeChannelType(const char* name, const GUID& type, const GUID& baseType,
                                   ChannelTypeVersion version = {}) {
  ChannelType record;
  CopyText(record.name, name, sizeof(record.name) - 1);
  record.guid = type;
  record.baseGuid = baseType;
  record.versionInfo[0] = version.major;
  record.versionInfo[1] = kEngineVersion;
  record.versionInfo[2] = version.build;
  return record;
}

inline ChannelType MakeChannelType(const char* name, const GUID& type) { return MakeChannelType(name, type, type); }

// A new plug-in object, or null when it cannot be made: nothing a constructor
// throws may cross into the engine.
template <class PluginObject>
DllInterface* NewPluginObject() noexcept {
  try {
    return new PluginObject();
  } catch (...) {
    return nullptr;
  }
}

#define VARNEL_EXPORT_CHANNEL_TYPE(ChannelClass, typeRecord)        \
  VARNEL_PLUGIN_C_API ChannelType* GetType() {                      \
    static ChannelType record = (typeRecord);                       \
    return &record;                                                 \
  }                                                                 \
  VARNEL_PLUGIN_C_API DllInterface* InitDLL() { return NewPluginObject<ChannelClass>(); }
