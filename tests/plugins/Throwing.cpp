// Its InitDLL lets the exception of a failing constructor escape, as a careless
// plug-in might.
#include <stdexcept>

#include "PluginKit.h"

namespace {
class Throwing : public testplugin::LoggingChannel {
 public:
  Throwing() : LoggingChannel("Throwing") { throw std::runtime_error("no channel today"); }
};
}  // namespace

TEST_PLUGIN_LOAD_MARK("Throwing")
TEST_PLUGIN_GET_TYPE("Throwing", testplugin::MakeType("Throwing", testplugin::kThrowingType))

VARNEL_PLUGIN_C_API DllInterface* InitDLL() {
  testplugin::Log("InitDLL", "Throwing");
  return new Throwing();
}
