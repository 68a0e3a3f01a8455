// How many world steps a frame makes and how long they are, in each mode.
// A free body moving at 1 m/s without gravity shows the simulated time: ODE
// moves it by exactly step size x velocity per step.

#include <climits>
#include <cmath>

#include "PhysicsWorld.h"

namespace odetest {
namespace {

// One frame: the frame time set before CallChannel, then the step count, step length and
// resolution expected after it.
struct Frame {
  float frameTime;
  int steps;
  float stepSize;
  float resolution;  // what GetFrameResolution answers afterwards
};

struct ModeCase {
  const char* name;
  float timeFrameStep;
  int frameFrequency;
  float fixedFrameFrequency;
  std::vector<Frame> frames;
};

constexpr float kStep = 0.05f;

// Frame time counts in 1/25 s units. Accumulating mode with N = 50 takes sub-steps of 0.02 s and
// steps only once the stored time is above one sub-step. Frame time 1 adds 0.04, giving one step
// and leaving 0.02. The next frame brings 0.06, giving two. Each step lasts sub-step x time step x
// 25 = 0.025. With N = 10 (0.1 s) the frames store 0.04, 0.08 and 0.12, so only the third steps.
// Fixed 3.9 truncates to 3 steps of 0.05/3.
const ModeCase kModes[] = {
    {"frame mode: one step of 0.05, resolution = frame time x time step",
     kStep, 0, 0, {{2.5f, 1, 0.05f, 2.5f * kStep}, {1.0f, 1, 0.05f, 1.0f * kStep}}},
    {"frame mode keeps its step when the time step changes",
     0.2f, 0, 0, {{1.0f, 1, 0.05f, 1.0f * 0.2f}}},
    {"accumulating, N = 50, frame time 1: one sub-step, then two",
     kStep, 50, 0, {{1.0f, 1, 0.02f * kStep * 25, 0.02f * kStep * 25}, {1.0f, 2, 0.02f * kStep * 25, 0.02f * kStep * 25}}},
    {"accumulating with a frame too short for a sub-step changes no figure",
     kStep, 10, 0, {{1.0f, 0, 0, 0}, {1.0f, 0, 0, 0}, {1.0f, 1, 0.1f * kStep * 25, 0.1f * kStep * 25}}},
    {"fixed 3.9: three steps of time step / 3 whatever the frame time",
     kStep, 0, 3.9f, {{1.0f, 3, kStep / 3, 0}, {40.0f, 3, kStep / 3, 0}}},
    {"fixed mode wins over the accumulating mode",
     0.3f, 50, 2.0f, {{1.0f, 2, 0.3f / 2, 0}}},
    {"fixed -2 is off", kStep, 0, -2.0f, {{1.0f, 1, 0.05f, 1.0f * kStep}}},
};

class FrameModes : public PhysicsWorld, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(FrameModes, StepTheWorldAsTheModeSays) {
  const ModeCase& mode = GetParam();
  ProbeWorld* world = NewProbeWorld();
  // Without gravity the body's x moves only by velocity 1 times each step, so x measures the
  // simulated time.
  world->SetGravityVector({0, 0, 0});
  world->SetTimeFrameStep(mode.timeFrameStep);
  world->SetFrameFrequency(mode.frameFrequency);
  world->SetFixedFrameFrequency(mode.fixedFrameFrequency);
  dBodyID body = world->GetNewBody();
  dBodySetLinearVel(body, 1, 0, 0);

  dReal expectedX = 0;
  for (std::size_t f = 0; f < mode.frames.size(); ++f) {
    const Frame& frame = mode.frames[f];
    world->SetFrameTime(frame.frameTime);
    world->CallChannel();
    // The step lengths are added one by one in dReal, matching the order of the position updates,
    // so exact equality can hold.
    for (int s = 0; s < frame.steps; ++s) expectedX += static_cast<dReal>(frame.stepSize);
    EXPECT_EQ(world->GetFrameCalculateCount(), frame.steps) << "frame " << f + 1;
    EXPECT_EQ(world->GetFrameResolution(), frame.resolution) << "frame " << f + 1;
    EXPECT_EQ(PositionOf(body)[0], expectedX) << "frame " << f + 1 << ": the simulated time";
    EXPECT_FALSE(world->GetIfColliding());
  }
}

INSTANTIATE_TEST_SUITE_P(World, FrameModes, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Frame time 100 is 4 s. The cap keeps 2 s, which is 20 sub-steps of 0.1 s. 19 is allowed in case
// float accumulation leaves the last sub-step waiting.
TEST_F(PhysicsWorld, AccumulatingModeCapsALongFrameAtTwoSeconds) {
  ProbeWorld* world = NewProbeWorld();
  world->SetFrameFrequency(10);
  world->SetFrameTime(100);  // four seconds
  world->CallChannel();
  EXPECT_LE(world->GetFrameCalculateCount(), 20);
  EXPECT_GE(world->GetFrameCalculateCount(), 19);
  EXPECT_LE(world->AccumulatedTime(), 0.1f) << "a remainder not above one sub-step waits";
  EXPECT_EQ(world->GetFrameResolution(), 0.1f * 0.05f * 25);
}

TEST_F(PhysicsWorld, FrameFrequencyIsClampedToZeroToTwoHundred) {
  ProbeWorld* world = NewProbeWorld();
  const std::pair<int, int> cases[] = {{500, 200}, {-3, 0}, {200, 200}, {0, 0}, {37, 37}};
  for (const auto& [given, kept] : cases) {
    world->SetFrameFrequency(given);
    EXPECT_EQ(world->FrameFrequency(), kept) << given;
  }
}

TEST_F(PhysicsWorld, FixedFrameFrequencyIsTruncatedTowardZero) {
  ProbeWorld* world = NewProbeWorld();
  // Out-of-range values saturate: 1e20 becomes INT_MAX and NaN becomes 0. Negatives truncate
  // toward zero like positives.
  const std::pair<float, int> cases[] = {{3.9f, 3}, {-3.9f, -3}, {0.5f, 0}, {1e20f, INT_MAX}, {NAN, 0}};
  for (const auto& [given, kept] : cases) {
    world->SetFixedFrameFrequency(given);
    EXPECT_EQ(world->FixedFrameFrequency(), kept) << given;
  }
}

// ODE ends the process for a step that is not above zero.
TEST_F(PhysicsWorld, AZeroTimeStepLeavesTheWorldStill) {
  // Fixed mode still counts its 4 steps for zero, negative or NaN time steps, but the body must
  // not move.
  ProbeWorld* world = NewProbeWorld();
  world->SetGravityVector({0, 0, 0});
  dBodyID body = world->GetNewBody();
  dBodySetLinearVel(body, 1, 0, 0);
  world->SetFixedFrameFrequency(4);
  for (float step : {0.0f, -1.0f, NAN}) {
    world->SetTimeFrameStep(step);
    world->CallChannel();
    EXPECT_EQ(world->GetFrameCalculateCount(), 4);
    EXPECT_EQ(PositionOf(body)[0], 0.0) << step;
  }
}

// Without a frame-time channel every frame counts as 1/25 s.
TEST_F(PhysicsWorld, AWorldWithoutFrameTimeTakesFramesOfOneUnit) {
  // N = 25 gives sub-steps of 0.04 s. The first frame stores exactly 0.04, which is not above one
  // sub-step. The second stores 0.08 and steps once.
  ProbeWorld* world = NewProbeWorld();
  world->DropFrameTimeChannel();
  world->SetFrameFrequency(25);
  world->CallChannel();
  EXPECT_EQ(world->GetFrameCalculateCount(), 0) << "0.04 s is not more than one sub-step of 0.04 s";
  world->CallChannel();
  EXPECT_EQ(world->GetFrameCalculateCount(), 1);
}

}  // namespace
}  // namespace odetest
