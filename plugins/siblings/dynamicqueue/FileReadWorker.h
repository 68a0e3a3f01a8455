#pragma once

#include <memory>
#include <string>

#include <EngineCore/engine/Tvk_Tread.h>
#include <EngineCore/group/TvkFile.h>

#include "ImageDecoder.h"

class EngineInterface;

// Reads one file on an engine worker thread through the file loader channel
// (local files and http/https addresses alike) and, for a texture, decodes
// it there too. The loader is made on the engine's thread when the worker is
// made; the thread touches nothing but the worker's own members. Its results
// may be read once GetIfTreadReady answers true.
class FileReadWorker final : public Tvk_RunTread {
 public:
  FileReadWorker(EngineInterface* engine, std::string path, bool decodeImage);
  ~FileReadWorker() override;

  void TreadFunction() override;

  bool Read() const { return read_; }
  bool TooLarge() const { return tooLarge_; }
  TvkFileLoader& Loader() { return *loader_; }
  bool Decoded() const { return decoded_; }
  const texture::DecodedImage& Image() const { return image_; }

 private:
  std::unique_ptr<TvkFileLoader> loader_;
  std::string path_;
  bool decodeImage_;
  bool read_ = false;
  bool tooLarge_ = false;
  bool decoded_ = false;
  texture::DecodedImage image_;
};
