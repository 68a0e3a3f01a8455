// Random bytes from the kernel, for identifiers and unique file names.

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <random>

#include "Platform.h"
#include "internal/FileIo.h"

namespace platform {
namespace {

// getrandom may hand back fewer bytes than asked, so it is called again for the rest; an
// interrupted call is retried, and any other error gives false so the caller falls back.
bool FillFromKernel(unsigned char* bytes, std::size_t size) {
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t got = getrandom(bytes + filled, size - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    filled += static_cast<std::size_t>(got);
  }
  return true;
}

bool FillFromDevice(unsigned char* bytes, std::size_t size) {
  const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t got = read(fd, bytes + filled, size - filled);
    if (got < 0 && errno == EINTR) continue;
    // End of file (0) or an error other than EINTR ends the loop instead of spinning, and the
    // short count then makes the function fail.
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  internal::CloseDescriptor(fd);
  return filled == size;
}

// Only when the kernel gives no randomness at all (a sandbox without
// getrandom and /dev): still distinct within the process.
void FillFromClock(unsigned char* bytes, std::size_t size) {
  // The counter makes two calls within one clock tick still seed differently.
  static std::atomic<std::uint64_t> sequence{0};
  std::seed_seq seed{static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()),
                     static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()),
                     sequence.fetch_add(1), static_cast<std::uint64_t>(getpid())};
  std::mt19937_64 generator(seed);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(generator());
}

}  // namespace

void FillRandomBytes(void* bytes, std::size_t size) {
  auto* out = static_cast<unsigned char*>(bytes);
  // The kernel is tried first, then the device, then the clock; a source that fails part-way is
  // overwritten entirely by the next.
  if (!FillFromKernel(out, size) && !FillFromDevice(out, size)) FillFromClock(out, size);
}

}  // namespace platform
