// The library's C entry points for hosts.

#include <new>

#include "EngineControl.h"
#include "foundation/ChannelType.h"

EngineControl* GetEngineControlInstance() { return new (std::nothrow) EngineControl(); }

int GetEngineVersion() { return kEngineVersion; }
