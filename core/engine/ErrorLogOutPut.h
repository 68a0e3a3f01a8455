#pragma once

#include "foundation/Diagnostics.h"
#include "platform/EngineCoreExport.h"

class EngineInterface;

// The engine's sink: appends to "error.log" in the install directory when the
// setting "WriteErrorLog" allows it, and shows message-box messages.
class ENGINECORE_API ErrorLogOutPut : public DebugOutPut {
 public:
  explicit ErrorLogOutPut(EngineInterface* engine);
  ~ErrorLogOutPut() override;
  void ShowDebugMessage(DebugMessage* message) override;

 private:
  bool writeErrorLog_;
  EngineInterface* engine_;
};
