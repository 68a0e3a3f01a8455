#include "Tvo_FrameTime.h"

#include <chrono>
#include <cstdint>

#include <EngineCore/engine/EngineInterface.h>

#include <EngineCore/engine/PluginExports.h>
#include <EngineCore/engine/WindowMessage.h>

namespace {

constexpr float kMillisecondsPerUnit = 40.0f;  // 1/25 second

// Milliseconds of the steady clock, wrapping at 32 bits like the engine's tick count.
std::uint32_t TickCount() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

}  // namespace

ChannelType* Tvo_FrameTime::TypeRecord() {
  static ChannelType record = [] {
    ChannelType type = MakeChannelType("Frame Time", kFrameTimeType);
    type.baseGuid = kValueChannelType;  // read like any other value channel
    return type;
  }();
  return &record;
}

Tvo_FrameTime::~Tvo_FrameTime() {
  if (registered_ && engine_) engine_->RemoveChannelFromEvent(this, kEventFrame);
}

void Tvo_FrameTime::OneTimeInitialize() {
  if (registered_ || !engine_) return;
  engine_->AddChannelToEvent(this, kEventFrame);
  registered_ = true;
}

// The tick counter is 32 bits and wraps; the unsigned difference stays right
// across the wrap.
void Tvo_FrameTime::DoEvent(int event, unsigned long) {
  if (event != kEventFrame) return;
  const std::uint32_t now = TickCount();
  if (measured_) SetFloat(static_cast<float>(now - lastTick_) / kMillisecondsPerUnit);
  lastTick_ = now;
  measured_ = true;
}
