/*
 * Reads a channel's pool keys from its JSON description, checking every pool path, and applies
 * them to an engine channel. ParsePools fills a ChannelPoolsDescription from the "pools" and
 * "poolPaths" arrays through ReadPaths. ReadPaths rejects entries that are not text and paths that
 * PathProblem finds fault with. ApplyPools sets the channel's pool-user flag, adds its pool paths,
 * and registers each membership with the engine's pool registry. Faults are thrown as
 * DescriptionError carrying the file name and the place in the JSON.
 */
#include "PoolDescription.h"

#include <EngineCore/channel/ChannelInternal.h>
#include <EngineCore/channel/ChannelPoolManagement.h>
#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>

#include "Description.h"

namespace buildtools {
namespace {

using nlohmann::json;

// What the engine's pools take: longer names would be cut, deeper paths and
// empty names refused.
constexpr std::size_t kPoolNameMaxChars = 19;
constexpr std::size_t kMaxPoolNames = 32;

// Why the path is no pool path, or nothing.
std::string PathProblem(const std::string& path) {
  // Walks the path one name at a time, measuring from `start` to the next '@' or to the end. For
  // "Scores@Home" the first pass sees length 6 and moves start to 7. The second pass sees length 4
  // and finds no further '@', so the answer is empty. A leading, trailing or doubled '@' yields a
  // zero-length name.
  std::size_t names = 0, start = 0;
  for (;;) {
    const std::size_t end = path.find('@', start);
    const std::size_t length = (end == std::string::npos ? path.size() : end) - start;
    if (length == 0) return "has an empty name";
    if (length > kPoolNameMaxChars)
      return "has a name of " + std::to_string(length) + " characters, expected at most " +
             std::to_string(kPoolNameMaxChars);
    // The count is checked after the length, so a 33rd name is refused even when it is well
    // formed.
    if (++names > kMaxPoolNames) return "names more than " + std::to_string(kMaxPoolNames) + " pools";
    if (end == std::string::npos) return std::string();
    start = end + 1;
  }
}

// An absent key gives an empty list rather than an error. The place in each message grows from
// `place.key` to `place.key[i]`, so a fault points at the exact entry.
std::vector<std::string> ReadPaths(const json& channel, const char* key, const std::string& place,
                                   const std::string& fileName) {
  std::vector<std::string> paths;
  const auto it = channel.find(key);
  if (it == channel.end()) return paths;
  const std::string where = place + "." + key;
  if (!it->is_array()) throw DescriptionError(fileName + ": " + where + ": must be an array of pool paths");
  for (std::size_t i = 0; i < it->size(); ++i) {
    const std::string at = where + "[" + std::to_string(i) + "]";
    if (!(*it)[i].is_string()) throw DescriptionError(fileName + ": " + at + ": must be a text");
    const std::string path = (*it)[i].get<std::string>();
    const std::string problem = PathProblem(path);
    if (!problem.empty()) throw DescriptionError(fileName + ": " + at + ": the pool path \"" + path + "\" " + problem);
    paths.push_back(path);
  }
  return paths;
}

}  // namespace

ChannelPoolsDescription ParsePools(const json& channel, const std::string& place, const std::string& fileName) {
  ChannelPoolsDescription pools;
  pools.memberOf = ReadPaths(channel, "pools", place, fileName);
  pools.paths = ReadPaths(channel, "poolPaths", place, fileName);
  // A channel that names pool paths is a pool user by default. An explicit "usePool" overrides
  // this either way.
  pools.usePool = !pools.paths.empty();
  if (const auto it = channel.find("usePool"); it != channel.end()) {
    if (!it->is_boolean()) throw DescriptionError(fileName + ": " + place + ".usePool: must be true or false");
    pools.usePool = it->get<bool>();
  }
  return pools;
}

void ApplyPools(EngineInterface* engine, Tvk_Channel* channel, const ChannelPoolsDescription& pools,
                const std::string& descriptionName, const std::string& place) {
  // The flag is set whether or not any paths follow.
  channel->SetIfUsePoolChannel(pools.usePool);
  for (const std::string& path : pools.paths) channelInternal.AddPoolToChannel(channel, path.c_str());
  // Memberships go through the engine's pool registry rather than through channelInternal. The
  // first refused path throws, and memberships added before it stay in place.
  ChannelPoolManagement* registry = engine->engineInterfaceExt->GetChannelPoolManagement();
  for (const std::string& path : pools.memberOf) {
    if (!registry->CreatePoolItem(path.c_str(), channel))
      throw DescriptionError(descriptionName + ": " + place + ": the engine refused to add the channel to pool \"" +
                             path + "\"");
  }
}

}  // namespace buildtools
