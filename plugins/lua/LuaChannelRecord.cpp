// The Lua channel's record: the base channel record, then the script length
// ("LUSL"), the script with its terminator ("LUSC", only for a script that is
// not empty) and the editor's window rectangle ("LUWS"). Integers are 32-bit
// little-endian.

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/group/TvkFile.h>
#include <EngineCore/plugins/RecordBlocks.h>
#include <EngineCore/plugins/WordBytes.h>

#include "Tvo_Lua.h"

namespace {

// The reader's buffer holds the stated length and ten bytes more; a longer
// script block does not fit it.
constexpr std::int64_t kScriptBufferSlack = 10;
constexpr std::uint32_t kWindowPosBytes = 16;

constexpr char kOwner[] = "Lua Script";

void PutInt32(unsigned char* bytes, std::int32_t value) { EncodeWord(static_cast<std::uint32_t>(value), bytes); }

std::int32_t GetInt32(const unsigned char* bytes) { return static_cast<std::int32_t>(DecodeWord(bytes)); }

void ReportBlock(EngineInterface* engine, const char* text, const char* tag) {
  if (engine) engine->showErrorMessage(text, tag);
}

// Past the tag: whether the whole block lies inside the data.
bool BlockInsideData(TvkFileLoader& loader, EngineInterface* engine, const char* tag) {
  if (loader.GetIfBlockInsideData()) return true;
  ReportBlock(engine, "Lua Script: a block runs past the end of the data:", tag);
  return false;
}

}  // namespace

bool Tvo_Lua::SaveChannel(TvkFileSaver& saver) {
  if (!Tvk_Channel::SaveChannel(saver)) return false;
  if (const char* text = GetScript()) {
    const std::size_t length = std::strlen(text);
    unsigned char lengthBytes[4];
    PutInt32(lengthBytes, static_cast<std::int32_t>(length));
    saver.SaveBlock("LUSL", lengthBytes, sizeof lengthBytes);
    if (length > 0) saver.SaveBlock("LUSC", text, static_cast<std::uint32_t>(length + 1));
  }
  unsigned char position[kWindowPosBytes];
  PutInt32(position, windowPos.left);
  PutInt32(position + 4, windowPos.top);
  PutInt32(position + 8, windowPos.right);
  PutInt32(position + 12, windowPos.bottom);
  saver.SaveBlock("LUWS", position, sizeof position);
  return true;
}

bool Tvo_Lua::LoadChannel(TvkFileLoader& loader, Tvk_ChannelGroup* group) {
  if (!Tvk_Channel::LoadChannel(loader, group)) return false;

  unsigned char lengthBytes[4];
  // A fixed-size block is taken only at exactly its size; a block of another
  // size is skipped and the record goes on.
  const BlockRead lengthRead = LoadFixedBlock(loader, engine_, kOwner, "LUSL", lengthBytes, sizeof lengthBytes);
  if (lengthRead == BlockRead::kBroken) return false;
  const std::int32_t length = lengthRead == BlockRead::kRead ? GetInt32(lengthBytes) : 0;
  if (length > 0 && loader.GetInfoIfTag("LUSC")) {
    if (!BlockInsideData(loader, engine_, "LUSC")) return false;
    const std::uint32_t size = loader.GetSizeDataBlock(false);
    if (static_cast<std::int64_t>(size) > length + kScriptBufferSlack) {
      ReportBlock(engine_, "Lua Script: refused a script block longer than its stated length:", "LUSC");
      loader.SkipDataBlock();
      return false;
    }
    // The block decides the buffer, never the stated length alone; a zero
    // after it ends a script whose block lacks its terminator.
    std::vector<char> text;
    try {
      text.assign(static_cast<std::size_t>(size) + 1, '\0');
    } catch (const std::bad_alloc&) {
      ReportBlock(engine_, "Lua Script: not enough memory for the script block:", "LUSC");
      loader.SkipDataBlock();
      return false;
    }
    loader.CopyTagDataToPointer(text.data(), size);
    SetScript(text.data());  // starts the script while the group loads
  }

  unsigned char position[kWindowPosBytes];
  const BlockRead positionRead = LoadFixedBlock(loader, engine_, kOwner, "LUWS", position, sizeof position);
  if (positionRead == BlockRead::kBroken) return false;
  if (positionRead == BlockRead::kRead) {
    windowPos = {GetInt32(position), GetInt32(position + 4), GetInt32(position + 8), GetInt32(position + 12)};
  }
  return true;
}
