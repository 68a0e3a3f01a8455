// The pool part of the channel record, read: the use-pool flag, a pool user's
// pool paths ("CHNC" and its entries) and the pools the channel was added to
// ("CPNC" and its entries). A loaded membership joins its pool again through
// the engine's registry, which refuses channels of unregistered groups; the
// name is kept either way, so the record is written back unchanged.

#include <cstdint>
#include <string>

#include "ChannelInternal.h"
#include "ChannelPoolManagement.h"
#include "ChannelPools.h"
#include "Tvk_Channel.h"
#include "engine/EngineInterface.h"
#include "foundation/Tvk_String.h"
#include "internal/ChannelAccess.h"
#include "internal/PoolRecordTags.h"
#include "internal/PoolRecords.h"

namespace channel_record {
namespace {

// More pool names than any channel needs; a file may announce any number, and
// every name costs a lookup among the ones before it.
constexpr std::int32_t kMaxPoolNamesPerList = 256;

// Reads entries until `count` is reached or an entry is neither a text nor a
// lone empty tag (nothing later could be one either), so a count larger than
// the data never makes the loop run on. Entries past the first
// kMaxPoolNamesPerList are read past and dropped, with one message.
template <class Take>
void ReadNames(RecordReader& reader, EngineInterface* engine, std::int32_t count, const char* textTag,
               const char* emptyTag, Take take) {
  std::int32_t kept = 0;
  for (std::int32_t e = 0; e < count; ++e) {
    std::string text;
    bool hasText = false;
    const BlockRead read = reader.Text(textTag, text, hasText, std::string::npos);
    if (read == BlockRead::kRead && hasText) {
      if (kept < kMaxPoolNamesPerList) {
        take(text.c_str());
      } else if (kept == kMaxPoolNamesPerList && engine) {
        engine->showErrorMessage("Tvk_Channel::LoadChannel: pool names beyond this number are ignored:",
                                 static_cast<int>(kMaxPoolNamesPerList));
      }
      ++kept;
    }
    const bool emptyEntry = reader.Marker(emptyTag);
    if ((read != BlockRead::kRead && !emptyEntry) || reader.Truncated()) return;
  }
}

}  // namespace

void ReadPools(RecordReader& reader, Tvk_Channel& channel) {
  EngineInterface* engine = channel.GetEngineInterface();
  std::uint8_t usePool = 0;
  if (reader.Byte("CHUP", usePool) == BlockRead::kRead) ChannelAccess::UsePoolChannel(channel) = usePool != 0;

  std::int32_t pathCount = 0;
  if (reader.Int32("CHNC", pathCount) == BlockRead::kRead) {
    ChannelPoolInfo*& poolInfo = ChannelAccess::PoolInfo(channel);
    if (!poolInfo) poolInfo = new ChannelPoolInfo;
    ReadNames(reader, engine, pathCount, "CHPN", "CHEN",
              [&channel](const char* path) { channelInternal.AddPoolToChannel(&channel, path); });
    poolInfo->timeStamp = 0;  // the pool channels are looked up again
  }

  std::int32_t membershipCount = 0;
  if (reader.Int32("CPNC", membershipCount) != BlockRead::kRead) return;
  Tvk_List*& poolNames = ChannelAccess::PoolNames(channel);
  if (!poolNames) poolNames = new Tvk_List;
  ChannelPoolManagement* pools = pool_records::PoolsOf(engine);
  ReadNames(reader, engine, membershipCount, "CPNP", "CPEN", [&channel, pools](const char* path) {
    // The name is kept even where the registry refuses the pool, so that a
    // save writes it back.
    channelInternal.AddChannelToPool(&channel, path);
    if (pools) pools->CreatePoolItem(path, &channel);
  });
}

}  // namespace channel_record
