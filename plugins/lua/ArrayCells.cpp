// Cell contents by column kind. A channel cell's channel is copied by its
// saved record: the target channel is loaded from a memory stream the source
// was saved into, inside a temporary group that is dropped afterwards.

#include "internal/ArrayCells.h"

#include <memory>
#include <vector>

#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/group/TvkFile.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>

namespace lua_channel {
namespace {

std::unique_ptr<TvkFileSaver> SaveToMemory(EngineInterface* engine, Tvk_Channel* channel) {
  auto saver = std::make_unique<TvkFileSaver>(engine);
  saver->OpenMemory();
  channel->SaveChannel(*saver);
  return saver;
}

void LoadFromMemory(EngineInterface* engine, TvkFileSaver& saved, Tvk_Channel* target) {
  TvkFileLoader loader(engine);
  loader.SetBuffer(saved.GetBuffer(), static_cast<int>(saved.GetBufferSize()), true);
  auto temporary = std::make_unique<Tvk_ChannelGroup>(engine);
  target->LoadChannel(loader, temporary.get());
}

std::vector<char> BytesOf(ArrayCell& cell) {
  const auto* bytes = static_cast<const char*>(cell.GetData());
  return std::vector<char>(bytes, bytes + (bytes ? cell.GetSize() : 0));
}

// Whether the cell took the bytes; a table over its budget refuses them.
bool SetBytes(ArrayCell& cell, const std::vector<char>& bytes) {
  cell.SetData(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size()));
  return cell.GetSize() == static_cast<int>(bytes.size());
}

// The cell whose content shrinks is written first, so that the bytes it
// gives back pay for the other's growth within the table's budget; when the
// second write is refused all the same, the first cell gets its bytes back.
// Either way neither content is lost.
void SwapBytes(ArrayCell& first, ArrayCell& second) {
  const std::vector<char> firstBytes = BytesOf(first);
  const std::vector<char> secondBytes = BytesOf(second);
  const bool firstShrinks = secondBytes.size() <= firstBytes.size();
  ArrayCell& shrinking = firstShrinks ? first : second;
  ArrayCell& growing = firstShrinks ? second : first;
  const std::vector<char>& shrinkingHeld = firstShrinks ? firstBytes : secondBytes;
  const std::vector<char>& growingHeld = firstShrinks ? secondBytes : firstBytes;
  if (!SetBytes(shrinking, growingHeld)) return;
  if (!SetBytes(growing, shrinkingHeld)) SetBytes(shrinking, shrinkingHeld);
}

}  // namespace

void CopyChannelContents(EngineInterface* engine, Tvk_Channel* source, Tvk_Channel* target) {
  std::unique_ptr<TvkFileSaver> saved = SaveToMemory(engine, source);
  LoadFromMemory(engine, *saved, target);
}

void CopyCell(EngineInterface* engine, const GUID& kind, ArrayCell& source, ArrayCell& target) {
  if (kind == kWordColumnKind) {
    target.SetValue(source.GetValue());
  } else if (kind == kChannelColumnKind) {
    Tvk_Channel* from = source.GetChannel();
    Tvk_Channel* to = target.GetChannel();
    if (from && to) CopyChannelContents(engine, from, to);
  } else {
    target.SetData(source.GetData(), source.GetSize());
  }
}

void SwapCells(EngineInterface* engine, const GUID& kind, ArrayCell& first, ArrayCell& second) {
  if (kind == kWordColumnKind) {
    const int firstValue = first.GetValue();
    const int secondValue = second.GetValue();
    first.SetValue(secondValue);
    second.SetValue(firstValue);
  } else if (kind == kChannelColumnKind) {
    Tvk_Channel* a = first.GetChannel();
    Tvk_Channel* b = second.GetChannel();
    if (!a || !b) return;
    std::unique_ptr<TvkFileSaver> savedA = SaveToMemory(engine, a);
    std::unique_ptr<TvkFileSaver> savedB = SaveToMemory(engine, b);
    LoadFromMemory(engine, *savedA, b);
    LoadFromMemory(engine, *savedB, a);
  } else {
    SwapBytes(first, second);
  }
}

}  // namespace lua_channel
