/*
 * Gives the text channel its type record and keeps its text in the channel record as one optional
 * block. Loading copies the block into a zero-filled buffer one byte longer than the block, then
 * sets the string from it.
 */
#include "Tvo_Text.h"

#include <cstring>
#include <new>
#include <vector>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/group/TvkFile.h>

#include <EngineCore/engine/PluginExports.h>

ChannelType* Tvo_Text::TypeRecord() {
  static ChannelType record = MakeChannelType("Text", kTextChannelType);
  return &record;
}

const char* Tvo_Text::GetText() { return text_.GetString(); }

void Tvo_Text::SetText(const char* text) { text_.SetString(text); }

// "TXTX" holds the text with its terminator; a channel without text writes
// no block, so null and the empty text stay apart.
bool Tvo_Text::SaveChannel(TvkFileSaver& saver) {
  if (!Tvk_Channel::SaveChannel(saver)) return false;
  if (const char* text = text_.GetString()) {
    saver.SaveBlock("TXTX", text, static_cast<std::uint32_t>(std::strlen(text) + 1));
  }
  return true;
}

bool Tvo_Text::LoadChannel(TvkFileLoader& loader, Tvk_ChannelGroup* group) {
  if (!Tvk_Channel::LoadChannel(loader, group)) return false;
  // When the next block is not "TXTX" the load succeeds and the current text stays as it is.
  if (!loader.GetInfoIfTag("TXTX")) return true;
  if (!loader.GetIfBlockInsideData()) {
    if (engine_) engine_->showErrorMessage("Text channel: a block runs past the end of the data:", "TXTX");
    return false;
  }
  const std::uint32_t size = loader.GetSizeDataBlock(false);
  std::vector<char> text;
  try {
    text.assign(static_cast<std::size_t>(size) + 1, '\0');  // a terminator even when the block lacks one
  } catch (const std::bad_alloc&) {
    // The block is skipped so the loader stays in step before the failure is reported.
    loader.SkipDataBlock();
    if (engine_) engine_->showErrorMessage("Text channel: not enough memory for the text of", static_cast<int>(size));
    return false;
  }
  // A block of 5 bytes fills bytes 0 to 4 and byte 5 stays 0; a block with an earlier 0 byte
  // yields only the text before it.
  loader.CopyTagDataToPointer(text.data(), size);
  text_.SetString(text.data());
  return true;
}
