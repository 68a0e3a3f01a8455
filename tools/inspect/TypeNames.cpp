/*
 * Builds a lookup from a channel type GUID to its display name and file name by reading the
 * install's "channels.lst" with the same tag splitter used for inspected files. Entries are keyed
 * by the GUID's text. Find returns a pointer into the map.
 */
#include "TypeNames.h"

#include <cstring>
#include <filesystem>

#include <EngineCore/foundation/ChannelType.h>

#include "TagStream.h"

namespace inspect {
namespace {

constexpr std::uint32_t kFileNameBytes = 260;

std::string BoundedText(const unsigned char* data, std::size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  return std::string(text, strnlen(text, size));
}

}  // namespace

bool TypeNames::Load(const std::string& installDir, std::string& message) {
  const std::string path = (std::filesystem::path(installDir) / "channels.lst").string();
  std::vector<unsigned char> bytes;
  if (!ReadFileBytes(path, bytes, message)) return false;
  const TagStream stream = SplitTags(std::move(bytes));
  // Each "CHTY" type record is named by the "C1FN" file name after it.
  const TagItem* pendingType = nullptr;
  for (const TagItem& item : stream.items) {
    // A "CHTY" whose block is not exactly the size of ChannelType is ignored and leaves any
    // pending type in place.
    if (item.tag == "CHTY" && item.blocks.size() == 1 && item.blocks[0].size == sizeof(ChannelType)) {
      pendingType = &item;
    } else if (item.tag == "C1FN" && pendingType && item.blocks.size() == 1 && item.blocks[0].size == kFileNameBytes) {
      ChannelType type;
      std::memcpy(&type, stream.Data(pendingType->blocks[0]), sizeof type);
      // A later record for the same GUID overwrites the earlier one.
      byGuid_[GuidText(type.guid)] = {BoundedText(reinterpret_cast<const unsigned char*>(type.name), sizeof type.name),
                                      BoundedText(stream.Data(item.blocks[0]), kFileNameBytes)};
      pendingType = nullptr;
    }
  }
  // The error is checked only after the loop, so entries read before the damage stay in the map.
  if (!stream.error.empty()) {
    message = path + ": " + stream.error;
    return false;
  }
  return true;
}

const TypeName* TypeNames::Find(const GUID& guid) const {
  const auto found = byGuid_.find(GuidText(guid));
  return found == byGuid_.end() ? nullptr : &found->second;
}

}  // namespace inspect
