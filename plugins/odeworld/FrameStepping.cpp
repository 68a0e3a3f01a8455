// One frame of simulation and one world step.

#include <cmath>

#include <EngineCore/plugins/Tvo_FloatChannel.h>

#include "Tvo_ODE_World.h"
#include "internal/ContactGeneration.h"

namespace {

constexpr float kFrameModeStep = 0.05f;
constexpr float kSecondsPerFrameUnit = 0.04f;  // frame time comes in 1/25 s
constexpr float kMostAccumulatedSeconds = 2.0f;
constexpr float kFrameUnitsPerSecond = 25.0f;

}  // namespace

// Settings are 32-bit floats and every step size is computed in single
// precision before it is widened for ODE: the same settings step the same.
void Tvo_ODE_World::CallChannel() {
  colliding = true;
  if (fixedFrameFrequency > 0) {
    frameCalculateCount = fixedFrameFrequency;
    const float step = timeFrameStep / static_cast<float>(fixedFrameFrequency);
    for (int i = 0; i < fixedFrameFrequency; ++i) StepWorld(step);
  } else if (frameFrequency > 0) {
    const float subStep = 1.0f / static_cast<float>(frameFrequency);
    accumulatedTime += FrameTime() * kSecondsPerFrameUnit;
    if (accumulatedTime > kMostAccumulatedSeconds) accumulatedTime = kMostAccumulatedSeconds;
    frameCalculateCount = 0;
    // A remainder not above one sub-step waits for the next frame.
    while (accumulatedTime > subStep) {
      accumulatedTime -= subStep;
      frameResolution = subStep * timeFrameStep * kFrameUnitsPerSecond;
      StepWorld(frameResolution);
      ++frameCalculateCount;
    }
  } else {
    frameResolution = FrameTime() * timeFrameStep;
    StepWorld(kFrameModeStep);
    frameCalculateCount = 1;
  }
  colliding = false;
}

// ODE ends the process for a step that is not above zero; such a step, which
// only a time step of 0 or below can give, leaves the world as it is.
void Tvo_ODE_World::StepWorld(float size) {
  if (!(size > 0) || !std::isfinite(size)) return;
  OdeGuarded([&] { dSpaceCollide(spaceId, this, &ode_world::GenerateContacts); });
  OdeGuarded([&] { dWorldStep(worldId, static_cast<dReal>(size)); });
  dJointGroupEmpty(contactGroupId);
}

// A frame time that is not a finite number of at least 0 adds nothing.
float Tvo_ODE_World::FrameTime() {
  if (!frameTimeChannel) return 1.0f;
  const float time = static_cast<Tvo_FloatChannel*>(frameTimeChannel)->GetFloat();
  return time >= 0 && std::isfinite(time) ? time : 0.0f;
}
