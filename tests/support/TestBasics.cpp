/*
 * TempDir creates a directory with a unique name under the system temporary folder and removes it
 * recursively on destruction. ScopedSettingsRoot pairs one with a ScopedEnvironment that points
 * VARNEL_SETTINGS_DIR at it. TickCount and SleepMilliseconds wrap the steady clock.
 */
#include "TestBasics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>

namespace testsupport {

// A name that exists already is tried again under another; any other failure
// (a temporary folder that cannot be written) ends the attempts at once.
TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  std::error_code error;
  const auto base = std::filesystem::temp_directory_path(error);
  for (int attempt = 0; !error && attempt < 100; ++attempt) {
    // The process-wide counter keeps names apart even when random_device repeats a value.
    auto candidate = base / ("varnel-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
    if (std::filesystem::create_directory(candidate, error)) {
      path_ = candidate;
      return;
    }
    // Clearing the error keeps the loop going; any other error stays set and ends it.
    if (error == std::errc::file_exists) error.clear();
  }
  ADD_FAILURE() << "no temporary directory could be made below " << base << ": " << error.message();
  throw std::runtime_error("no temporary directory");
}

TempDir::~TempDir() {
  std::error_code error;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, error);
}

// dir_ is declared before environment_, so the variable is restored before the directory is
// removed.
ScopedSettingsRoot::ScopedSettingsRoot() { environment_.Set("VARNEL_SETTINGS_DIR", dir_.Path().string()); }

std::uint32_t TickCount() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  // Only the low 32 bits are kept, so the value wraps every 2^32 ms, about 49.7 days.
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void SleepMilliseconds(unsigned milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

}  // namespace testsupport
