/*
 * Reads one file on a worker thread, checks the load limit first, then loads it and optionally
 * decodes it as an image, leaving the outcome in flags that the engine's thread reads afterwards.
 */
#include "FileReadWorker.h"

#include <utility>

#include <EngineCore/plugins/LoadLimit.h>

FileReadWorker::FileReadWorker(EngineInterface* engine, std::string path, bool decodeImage)
    : loader_(std::make_unique<TvkFileLoader>(engine)), path_(std::move(path)), decodeImage_(decodeImage) {}

FileReadWorker::~FileReadWorker() = default;

// Nothing may leave the thread: a failure of any kind is a failed read.
void FileReadWorker::TreadFunction() {
  if (GetIfExitThread()) return;
  if (!FitsLoadLimit(path_.c_str())) {
    tooLarge_ = true;
    return;
  }
  try {
    read_ = loader_->LoadFile(path_.c_str());
    // The exit request is checked again here, so a cancelled read skips decoding.
    if (read_ && decodeImage_ && !GetIfExitThread()) {
      decoded_ = texture::DecodeImage(loader_->GetBuffer(), static_cast<std::size_t>(loader_->GetBufferSize()), image_);
    }
  } catch (...) {
    read_ = false;
    decoded_ = false;
  }
}
