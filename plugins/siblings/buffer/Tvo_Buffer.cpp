/*
 * Keeps one block of bytes followed by a zero, so GetBuffer doubles as GetText's string, and saves
 * it as one BFDT block that loading passes back through SetBuffer. A new copy is swapped in only
 * once it is complete, so a refused or failed set keeps the old bytes.
 */
#include "Tvo_Buffer.h"

#include <cstring>
#include <new>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/PluginExports.h>
#include <EngineCore/group/TvkFile.h>

ChannelType* Tvo_Buffer::TypeRecord() {
  static ChannelType record = MakeChannelType("Buffer", kBufferChannelType);
  return &record;
}

Tvo_Buffer::Tvo_Buffer() { SetChannelName("Buffer"); }

const char* Tvo_Buffer::GetText() { return GetBuffer(); }

void Tvo_Buffer::SetText(const char* text) { SetBuffer(text, text ? static_cast<int>(std::strlen(text)) : 0); }

void Tvo_Buffer::SetBuffer(const void* data, int count) {
  // Null data or a count of 0 or less empties the buffer and frees its storage.
  if (!data || count <= 0) {
    bytes_.clear();
    bytes_.shrink_to_fit();
    return;
  }
  if (static_cast<std::size_t>(count) > kMaxBufferBytes) {
    if (engine_) engine_->showErrorMessage("Buffer: refused a buffer larger than 256 MiB, bytes:", count);
    return;
  }
  try {
    // The extra byte is the trailing zero. For example, count 5 allocates 6 bytes, and
    // GetBufferSize then answers 6 - 1 = 5.
    std::vector<char> copy(static_cast<std::size_t>(count) + 1, '\0');
    std::memcpy(copy.data(), data, static_cast<std::size_t>(count));
    bytes_.swap(copy);
  } catch (const std::bad_alloc&) {
    if (engine_) engine_->showErrorMessage("Buffer: not enough memory for a buffer of bytes:", count);
  }
}

const char* Tvo_Buffer::GetBuffer() { return bytes_.empty() ? nullptr : bytes_.data(); }

int Tvo_Buffer::GetBufferSize() { return bytes_.empty() ? 0 : static_cast<int>(bytes_.size() - 1); }

// "BFDT" holds the bytes; an empty buffer writes no block.
bool Tvo_Buffer::SaveChannel(TvkFileSaver& saver) {
  if (!Tvk_Channel::SaveChannel(saver)) return false;
  if (GetBufferSize() > 0) saver.SaveBlock("BFDT", GetBuffer(), static_cast<std::uint32_t>(GetBufferSize()));
  return true;
}

bool Tvo_Buffer::LoadChannel(TvkFileLoader& loader, Tvk_ChannelGroup* group) {
  if (!Tvk_Channel::LoadChannel(loader, group)) return false;
  if (!loader.GetInfoIfTag("BFDT")) return true;
  const std::uint32_t size = loader.GetSizeDataBlock(false);
  // The size is checked here so that an oversized block fails the load, rather than only being
  // refused by SetBuffer.
  if (!loader.GetIfBlockInsideData() || size > kMaxBufferBytes) {
    if (engine_) engine_->showErrorMessage("Buffer: refused a block of bytes:", static_cast<int>(size));
    return false;
  }
  SetBuffer(loader.GetTagData(), static_cast<int>(size));
  // SetBuffer has already copied the bytes, so skipping past the block afterwards leaves the
  // buffer as set.
  loader.SkipDataBlock();
  return true;
}
