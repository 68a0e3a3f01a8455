// The loader and saver wrappers: every operation goes to the backing channel.

#include "TvkFile.h"

#include <cstddef>

#include "FileChannels.h"
#include "engine/EngineInterface.h"
#include "foundation/DllInterface.h"

namespace {

// The cast is unchecked; it holds only because Create builds the channel from kFileLoaderType, and
// every loader call below goes through it.
Tvo_FileLoaderChannel* AsLoader(Tvk_Channel* channel) { return static_cast<Tvo_FileLoaderChannel*>(channel); }
Tvo_FileSaverChannel* AsSaver(Tvk_Channel* channel) { return static_cast<Tvo_FileSaverChannel*>(channel); }

// A block's size field: 32 bits before its data.
constexpr std::uint32_t kBlockSizeFieldBytes = 4;

}  // namespace

// ---- TvkFileLoader ----------------------------------------------------------------------

TvkFileLoader::TvkFileLoader() : loaderChannel_(nullptr), engine_(globalEngine) { Create("File loader class not found"); }

// Same as the default constructor except that the engine is passed in rather than taken from
// globalEngine.
TvkFileLoader::TvkFileLoader(EngineInterface* engine) : loaderChannel_(nullptr), engine_(engine) {
  Create("TvkFileLoader::TvkFileLoader: File loader class not found");
}

// With a null engine no channel is made and no message is shown; the object still works, but every
// wrapper then returns its fallback.
void TvkFileLoader::Create(const char* missingText) {
  if (engine_) loaderChannel_ = engine_->InitChannelFromType(kFileLoaderType, nullptr, false);
  if (!loaderChannel_ && engine_) engine_->showErrorMessage(missingText);
}

// The wrapper owns the channel that Create made and deletes it here.
TvkFileLoader::~TvkFileLoader() { delete loaderChannel_; }

// Calls that return a value give the fallback when there is no channel: false, nullptr or 0,
// except GetIfEndOfFile, which gives true.
#define LOADER_CALL(fallback, call) return loaderChannel_ ? AsLoader(loaderChannel_)->call : fallback
// Calls without a result simply do nothing when there is no channel.
#define LOADER_DO(call) \
  if (loaderChannel_) AsLoader(loaderChannel_)->call

bool TvkFileLoader::LoadFile(const char* path) { LOADER_CALL(false, LoadFile(path)); }
void TvkFileLoader::SetBlockSize(std::uint32_t size) { LOADER_DO(SetBlockSize(size)); }
void TvkFileLoader::SetBuffer(char* data, int size, bool copy) { LOADER_DO(SetBuffer(data, size, copy)); }
const char* TvkFileLoader::GetTagData() { LOADER_CALL(nullptr, GetTagData()); }
void TvkFileLoader::CopyTagDataToPointer(void* destination) { LOADER_DO(CopyTagDataToPointer(destination)); }
bool TvkFileLoader::CheckHeader(const char* tag, bool advance) { LOADER_CALL(false, CheckHeader(tag, advance)); }
bool TvkFileLoader::GotoTag(const char* tag, int mode) { LOADER_CALL(false, GotoTag(tag, mode)); }
bool TvkFileLoader::GetInfoIfTag(const char* tag) { LOADER_CALL(false, GetInfoIfTag(tag)); }
std::uint32_t TvkFileLoader::GetSizeDataBlock(bool advance) { LOADER_CALL(0u, GetSizeDataBlock(advance)); }
void TvkFileLoader::ResetPosition() { LOADER_DO(ResetPosition()); }
const char* TvkFileLoader::GetBuffer() { LOADER_CALL(nullptr, GetBuffer()); }
int TvkFileLoader::GetBufferSize() { LOADER_CALL(0, GetBufferSize()); }
void TvkFileLoader::AddBufferPos(int count) { LOADER_DO(AddBufferPos(count)); }
// Without a channel this reports end of file, so a loop that reads until the end stops at once
// instead of spinning.
bool TvkFileLoader::GetIfEndOfFile() { LOADER_CALL(true, GetIfEndOfFile()); }
bool TvkFileLoader::SkipCurrentTag() { LOADER_CALL(false, SkipCurrentTag()); }
void TvkFileLoader::SetURL(const char* url) { LOADER_DO(SetURL(url)); }
bool TvkFileLoader::CheckULRCache(const char* url) { LOADER_CALL(false, CheckULRCache(url)); }
const char* TvkFileLoader::GetChacheFileNameFromURL(const char* url) { LOADER_CALL(nullptr, GetChacheFileNameFromURL(url)); }
bool TvkFileLoader::SaveURLToCache(const char* url) { LOADER_CALL(false, SaveURLToCache(url)); }
void TvkFileLoader::SetBufferChar(int position, char value) { LOADER_DO(SetBufferChar(position, value)); }
void TvkFileLoader::StopLoading() { LOADER_DO(StopLoading()); }
std::uint32_t TvkFileLoader::GetCRC() { LOADER_CALL(0u, GetCRC()); }
std::uint32_t TvkFileLoader::GetAttributes() { LOADER_CALL(0u, GetAttributes()); }
bool TvkFileLoader::RunThreaded(unsigned long* progress) { LOADER_CALL(false, RunThreaded(progress)); }

// A block that runs past the end is refused here too: the loader channel
// would copy nothing, and the caller must not believe its field was filled.
bool TvkFileLoader::CopyTagDataToPointer(void* destination, std::uint32_t capacity) {
  // With no channel or no destination the call refuses, and the caller can tell nothing was
  // copied.
  if (!loaderChannel_ || !destination) return false;
  // The size is read with advance false, so GetIfBlockInsideData below reads the same size field
  // again.
  const std::uint32_t size = AsLoader(loaderChannel_)->GetSizeDataBlock(false);
  // Example: capacity 16 and a stored size of 20 give false, and the destination is left
  // untouched.
  if (size > capacity || !GetIfBlockInsideData()) return false;
  AsLoader(loaderChannel_)->CopyTagDataToPointer(destination);
  return true;
}

// The loader channel tells no read position, only the bytes from it on; going
// back to the start and forward again measures it without changing it.
int TvkFileLoader::GetRemainingSize() {
  // Without a channel nothing counts as readable.
  if (!loaderChannel_) return 0;
  Tvo_FileLoaderChannel* loader = AsLoader(loaderChannel_);
  const char* current = loader->GetBuffer();
  const int size = loader->GetBufferSize();
  if (!current || size <= 0) return 0;
  // Going back to the start gives the base pointer. GetBufferSize is the total size of the loaded
  // data, measured from that start.
  loader->ResetPosition();
  const char* start = loader->GetBuffer();
  // Example: start at offset 1000, current at 1030, size 100: position 30, and 70 bytes remain.
  const std::ptrdiff_t position = current - start;
  if (position < 0 || position > size) {
    // The position moves to the end, so later reads also find nothing left.
    loader->AddBufferPos(size);  // a position outside its own data: nothing is left to read
    return 0;
  }
  // Moving forward by the measured distance restores the read position the caller had.
  loader->AddBufferPos(static_cast<int>(position));
  return size - static_cast<int>(position);
}

// The stored size alone is not trusted: size field and data must both lie
// before the end of the loaded bytes.
bool TvkFileLoader::GetIfBlockInsideData() {
  const int remaining = GetRemainingSize();
  // Fewer than 4 bytes left means not even the size field fits.
  if (remaining < static_cast<int>(kBlockSizeFieldBytes)) return false;
  const std::uint32_t size = GetSizeDataBlock(false);
  // Because remaining is at least 4, the subtraction cannot wrap. Example: with 70 bytes left, a
  // size of 66 fits and 67 is refused.
  return size <= static_cast<std::uint32_t>(remaining) - kBlockSizeFieldBytes;
}

bool TvkFileLoader::SkipDataBlock() {
  if (!GetIfBlockInsideData()) return false;
  // Reading the size with advance true moves past the size field; AddBufferPos then moves past the
  // data. When the block does not fit, false is returned and the position stays where it was.
  const std::uint32_t size = GetSizeDataBlock(true);
  AddBufferPos(static_cast<int>(size));
  return true;
}

#undef LOADER_CALL
#undef LOADER_DO

// ---- TvkFileSaver ------------------------------------------------------------------------

TvkFileSaver::TvkFileSaver() : saverChannel_(nullptr), engine_(globalEngine) { Create("File loader class not found"); }

// Builds the saver from kFileSaverType in the same way the loader is built, with the same
// ownership and the same null-engine behaviour.
TvkFileSaver::TvkFileSaver(EngineInterface* engine) : saverChannel_(nullptr), engine_(engine) {
  Create("TvkFileSaver::TvkFileSaver: File loader class not found");
}

void TvkFileSaver::Create(const char* missingText) {
  if (engine_) saverChannel_ = engine_->InitChannelFromType(kFileSaverType, nullptr, false);
  if (!saverChannel_ && engine_) engine_->showErrorMessage(missingText);
}

// The saver channel that Create made is owned and deleted here.
TvkFileSaver::~TvkFileSaver() { delete saverChannel_; }

// Like the loader's void wrappers, the memory calls do nothing when there is no channel.
void TvkFileSaver::OpenMemory() {
  if (saverChannel_) AsSaver(saverChannel_)->OpenMemory();
}
void TvkFileSaver::CloseMemory() {
  if (saverChannel_) AsSaver(saverChannel_)->CloseMemory();
}
char* TvkFileSaver::GetBuffer() { return saverChannel_ ? AsSaver(saverChannel_)->GetBuffer() : nullptr; }
std::uint32_t TvkFileSaver::GetBufferSize() { return saverChannel_ ? AsSaver(saverChannel_)->GetBufferSize() : 0; }
bool TvkFileSaver::OpenSaveFile(const char* path, bool unused) {
  return saverChannel_ ? AsSaver(saverChannel_)->OpenSaveFile(path, unused) : false;
}
// The save calls return 0 without a channel.
int TvkFileSaver::SaveTag(const char* tag) { return saverChannel_ ? AsSaver(saverChannel_)->SaveTag(tag) : 0; }
int TvkFileSaver::SaveBlockSize(std::uint32_t size) {
  return saverChannel_ ? AsSaver(saverChannel_)->SaveBlockSize(size) : 0;
}
int TvkFileSaver::SaveDataToFile(const void* data, std::uint32_t size) {
  return saverChannel_ ? AsSaver(saverChannel_)->SaveDataToFile(data, size) : 0;
}
bool TvkFileSaver::CloseSaveFile() { return saverChannel_ ? AsSaver(saverChannel_)->CloseSaveFile() : false; }
const char* TvkFileSaver::GetSaveingFileName() {
  return saverChannel_ ? AsSaver(saverChannel_)->GetSaveingFileName() : nullptr;
}

// Writes the tag, then the size, then the data. This is the order in which the loader reads a size
// field before the data. The results of the three calls are dropped, so the caller cannot see a
// failed write.
void TvkFileSaver::SaveBlock(const char* tag, const void* data, std::uint32_t size) {
  SaveTag(tag);
  SaveBlockSize(size);
  SaveDataToFile(data, size);
}
