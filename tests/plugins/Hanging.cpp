// A channel whose call never returns, as a plug-in caught in an endless loop
// holds its host's frame.
#include <chrono>
#include <thread>

#include "PluginKit.h"

namespace {
class Hanging : public testplugin::LoggingChannel {
 public:
  Hanging() : LoggingChannel("Hanging") {}
  void CallChannel() override {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
};
}  // namespace

TEST_PLUGIN_LOAD_MARK("Hanging")
TEST_PLUGIN_GET_TYPE("Hanging", testplugin::MakeType("Hanging", testplugin::kHangingType))
TEST_PLUGIN_INIT_DLL("Hanging", Hanging)
