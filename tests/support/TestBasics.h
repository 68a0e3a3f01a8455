#pragma once

// Test pieces that need nothing of the engine: temporary directories, the
// environment, the settings root, the clock. The platform layer's own tests
// use these too, without linking the engine core.

#include <cstdint>
#include <filesystem>
#include <string>

#include "ScopedEnvironment.h"

namespace testsupport {

// A fresh directory, removed with everything in it when the object goes.
// Fails the test (and throws) when no directory can be made.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Points the settings store at a temporary root for the object's lifetime.
class ScopedSettingsRoot {
 public:
  ScopedSettingsRoot();
  const TempDir& Dir() const { return dir_; }

 private:
  TempDir dir_;
  ScopedEnvironment environment_;
};

// The engine's tick count as the engine reads it: milliseconds of the
// monotonic clock, wrapping at 32 bits.
std::uint32_t TickCount();

void SleepMilliseconds(unsigned milliseconds);

}  // namespace testsupport
