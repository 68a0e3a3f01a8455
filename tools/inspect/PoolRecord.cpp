/*
 * Collects the pool part of a channel record item by item into a ChannelPoolsRecord, then renders
 * it as JSON keys or as summary lines. ReadPoolItem is called on consecutive items and sets `done`
 * at the first tag it does not recognise, so every later call refuses its item. AddPoolJson and
 * WritePoolSummary only read the finished record.
 */
#include "PoolRecord.h"

namespace inspect {
namespace {

std::string Joined(const std::vector<std::string>& paths) {
  std::string text;
  // Each path is quoted and later ones are preceded by a comma, so {a, b} gives "a", "b"; an empty
  // list yields none.
  for (const std::string& path : paths) text += (text.empty() ? "\"" : ", \"") + path + "\"";
  return text.empty() ? "none" : text;
}

void AddEntry(const TagStream& stream, const TagItem& item, std::optional<std::vector<std::string>>& list) {
  // The list is created even when the entry is then dropped, so a list whose only entry is a lone
  // tag still counts as present.
  if (!list) list.emplace();
  if (!item.Lone() && item.blocks[0].size > 0) list->push_back(stream.Text(item).value_or(""));
}

}  // namespace

bool ReadPoolItem(const TagStream& stream, const TagItem& item, ChannelPoolsRecord& pools) {
  if (pools.done) return false;
  const std::string& tag = item.tag;
  // A lone "CHUP", or one whose block is not exactly one byte, matches no branch and falls to the
  // last one, which ends the pool part.
  if (tag == "CHUP" && !item.Lone() && item.blocks[0].size == 1) {
    pools.usePool = stream.Data(item.blocks[0])[0] != 0;
  } else if (tag == "CHNC") {
    pools.paths.emplace();
  } else if (tag == "CHPN" || tag == "CHEN") {
    AddEntry(stream, item, pools.paths);
  } else if (tag == "CPNC") {
    pools.memberOf.emplace();
  } else if (tag == "CPNP" || tag == "CPEN") {
    AddEntry(stream, item, pools.memberOf);
  } else {
    pools.done = true;
    return false;
  }
  return true;
}

void AddPoolJson(nlohmann::json& channel, const ChannelPoolsRecord& pools) {
  // usePool is written when it is set true or when a path list exists, and it falls back to false
  // when only the list is there.
  if (pools.usePool.value_or(false) || pools.paths) channel["usePool"] = pools.usePool.value_or(false);
  if (pools.paths) channel["poolPaths"] = *pools.paths;
  if (pools.memberOf) channel["pools"] = *pools.memberOf;
}

void WritePoolSummary(std::ostream& out, int channelIndex, const ChannelPoolsRecord& pools) {
  if (pools.paths || pools.usePool.value_or(false))
    out << "pool user " << channelIndex << ": stands for the pools " << Joined(pools.paths.value_or(std::vector<std::string>()))
        << (pools.usePool.value_or(false) ? "" : " (use-pool flag off)") << "\n";
  if (pools.memberOf) out << "pool member " << channelIndex << ": in the pools " << Joined(*pools.memberOf) << "\n";
}

}  // namespace inspect
