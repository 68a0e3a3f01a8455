#pragma once

#include <vector>

#include "Tvo_BufferChannel.h"

// The buffer channel: holds one block of bytes and keeps it in its record.
class Tvo_Buffer final : public Tvo_BufferChannel {
 public:
  static ChannelType* TypeRecord();

  Tvo_Buffer();

  bool SaveChannel(TvkFileSaver& saver) override;
  bool LoadChannel(TvkFileLoader& loader, Tvk_ChannelGroup* group) override;

  const char* GetText() override;
  void SetText(const char* text) override;
  void SetBuffer(const void* data, int count) override;
  const char* GetBuffer() override;
  int GetBufferSize() override;

 private:
  // The bytes and one zero after them; empty while the buffer is.
  std::vector<char> bytes_;
};
