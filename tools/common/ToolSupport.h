#pragma once

// Pieces the tools share: GUID texts, a started engine.

#include <optional>
#include <string>

#include <EngineCore/foundation/Guid.h>

class EngineControl;
class EngineInterface;

namespace toolsupport {

// Reads "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", braces allowed, either case.
std::optional<GUID> ParseGuid(const std::string& text);

// A GUID text, or the name of a type in the engine's channel list (ignoring
// case); nothing when it is neither.
std::optional<GUID> ResolveChannelType(EngineInterface* engine, const std::string& type);

// An engine started from an install directory for the tool's lifetime.
class ToolEngine {
 public:
  ToolEngine(const std::string& installDir, const char* settingsKey);
  ~ToolEngine();
  ToolEngine(const ToolEngine&) = delete;
  ToolEngine& operator=(const ToolEngine&) = delete;
  // Null when the engine did not start.
  EngineInterface* Get() const { return engine_; }

 private:
  EngineControl* control_;
  EngineInterface* engine_ = nullptr;
};

}  // namespace toolsupport
