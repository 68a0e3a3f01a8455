#include "Tvo_DynamicQueue.h"

#include <new>
#include <utility>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/engine/PluginExports.h>
#include <EngineCore/engine/Tvk_Tread.h>
#include <EngineCore/engine/WindowMessage.h>
#include <EngineCore/foundation/BoundedText.h>
#include <EngineCore/foundation/Progress.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>
#include <EngineCore/plugins/ChannelTypes.h>
#include <EngineCore/plugins/Tvo_BufferChannel.h>
#include <EngineCore/plugins/Tvo_TextureChannel.h>

#include "FileReadWorker.h"

namespace {

// Loads queued or still being read at once; a script that queues more is
// refused rather than let the queue grow without end.
constexpr std::size_t kMaxLoads = 256;
// Files read at the same time.
constexpr std::size_t kMaxReads = 2;
// Names of finished loads that still answer 1.
constexpr std::size_t kMaxFinishedNames = 256;

constexpr float kWaiting = 0.0f;
constexpr float kReading = 0.5f;
constexpr float kDone = 1.0f;

bool HasText(const char* text) { return text && text[0] != '\0'; }

bool SameName(const std::string& name, const char* other) { return TextEqualsIgnoreCase(name.c_str(), other); }

}  // namespace

ChannelType* Tvo_DynamicQueue::TypeRecord() {
  static ChannelType record = MakeChannelType("Dynamic Loading Queue", kDynamicLuaLoadingType);
  return &record;
}

Tvo_DynamicQueue::Tvo_DynamicQueue() { SetChannelName("Dynamic Loading Queue"); }

// Reads still running are waited for: their workers own loaders that must go
// on this thread. At the engine's release the engine has closed them already.
Tvo_DynamicQueue::~Tvo_DynamicQueue() {
  for (auto& load : loads_) CloseRead(*load);
  for (auto& load : cancelled_) CloseRead(*load);
  if (engine_) engine_->RemoveChannelFromEvent(this, kEventFrame);
}

// The queue keeps working when the channels that filled it are gone.
void Tvo_DynamicQueue::OneTimeInitialize() {
  if (engine_) engine_->AddChannelToEvent(this, kEventFrame);
}

void Tvo_DynamicQueue::DoEvent(int event, unsigned long) {
  if (event == kEventFrame) UpdateQueue();
}

// Every Lua channel that uses the queue calls this once per frame, and so
// does the frame event: the tree count tells whether this frame's work is done.
void Tvo_DynamicQueue::UpdateQueue() {
  if (!engine_ || updating_) return;
  const int frame = engine_->GetTreeCalculateCount();
  if (frame == lastFrame_) return;
  lastFrame_ = frame;
  updating_ = true;
  try {
    Update();
  } catch (const std::bad_alloc&) {
    engine_->showErrorMessage("Dynamic queue: not enough memory to advance the queue");
  }
  updating_ = false;
}

void Tvo_DynamicQueue::Update() {
  DrainCancelled();
  bool groupLanded = false;
  std::size_t landed = 0;
  for (std::size_t i = 0; i < loads_.size();) {
    Load& load = *loads_[i];
    const bool wait = !load.thread || !ReadDone(load) || (load.kind == Kind::kGroup && groupLanded);
    if (wait) {
      ++i;
      continue;
    }
    // Out of the list before it lands: a group's channels may use the queue
    // while they load.
    std::unique_ptr<Load> done = std::move(loads_[i]);
    loads_.erase(loads_.begin() + static_cast<std::ptrdiff_t>(i));
    groupLanded = groupLanded || done->kind == Kind::kGroup;
    Land(*done);
    CloseRead(*done);
    Finish(done->name);
    ++landed;
  }
  StartReads();
  ReportProgressOfBatch(landed);
}

// While loads wait or are read the host is told how many of the batch have
// landed; the batch ends when the queue runs empty.
void Tvo_DynamicQueue::ReportProgressOfBatch(std::size_t landed) {
  if (loads_.empty() && !batchReported_) return;
  landedInBatch_ += landed;
  ProgressReport report;
  report.what = "queued loads";
  report.unit = "loads";
  report.done = landedInBatch_;
  report.total = landedInBatch_ + loads_.size();
  report.finished = loads_.empty();
  ReportProgress(report);
  batchReported_ = !loads_.empty();
  if (loads_.empty()) landedInBatch_ = 0;
}

// ---- reading on the workers --------------------------------------------------------------

bool Tvo_DynamicQueue::HandleAlive(const Load& load) {
  return load.thread && engine_ && engine_->engineInterfaceExt->GetTreadFromID(load.threadId) == load.thread;
}

// A handle the engine closed itself (only at its release) counts as done,
// with nothing read.
bool Tvo_DynamicQueue::ReadDone(Load& load) {
  if (!HandleAlive(load)) {
    load.thread = nullptr;
    load.worker = nullptr;
    return true;
  }
  return load.worker->GetIfTreadReady();
}

// Closing a finished worker deletes it and its handle at once; one still
// reading is waited for.
void Tvo_DynamicQueue::CloseRead(Load& load) {
  if (HandleAlive(load)) load.thread->CloseTread();
  load.thread = nullptr;
  load.worker = nullptr;
}

void Tvo_DynamicQueue::StartReads() {
  std::size_t reading = cancelled_.size();
  for (const auto& load : loads_) reading += load->thread ? 1 : 0;
  for (std::size_t i = 0; i < loads_.size() && reading < kMaxReads;) {
    Load& load = *loads_[i];
    if (load.thread) {
      ++i;
      continue;
    }
    if (StartRead(load)) {
      ++reading;
      ++i;
      continue;
    }
    engine_->showErrorMessage("Dynamic queue: no worker thread to read", load.path.c_str());
    Finish(load.name);
    loads_.erase(loads_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

bool Tvo_DynamicQueue::StartRead(Load& load) {
  auto* worker = new FileReadWorker(engine_, load.path, load.kind == Kind::kTexture);
  Tvk_Tread* thread = engine_->engineInterfaceExt->GetNewTread();
  if (!thread) {
    delete worker;
    return false;
  }
  if (!thread->StartTread(worker)) {
    engine_->engineInterfaceExt->KillTread(thread);  // deletes the handle and the worker it holds
    return false;
  }
  load.thread = thread;
  load.threadId = thread->GetClassID();
  load.worker = worker;
  return true;
}

// ---- landing on the engine's thread ----------------------------------------------------

void Tvo_DynamicQueue::Land(Load& load) {
  if (load.worker && load.worker->TooLarge()) {
    engine_->showErrorMessage("Dynamic queue: the file is larger than 256 MiB:", load.path.c_str());
    return;
  }
  if (load.kind == Kind::kGroup) {
    LandGroup(load);
  } else {
    LandFile(load);
  }
}

// An instance loaded meanwhile by other means is kept; the queued file is
// then not loaded again.
void Tvo_DynamicQueue::LandGroup(Load& load) {
  if (!load.worker || !load.worker->Read()) {
    engine_->showUserWarningMessage("Channel group failed to load", load.path.c_str());
    return;
  }
  if (engine_->GetPoolGroup(load.pool.c_str(), load.poolNr)) return;
  Tvk_ChannelGroup* group = engine_->CreateNewGroup(load.pool.c_str(), load.poolNr != 0, load.poolNr);
  if (!group) {
    engine_->showUserWarningMessage("Channel group failed to load", load.path.c_str());
    return;
  }
  group->SetChannelGroupFileName(load.path.c_str());
  if (group->LoadChannelGroup(load.worker->Loader(), false)) {
    group->CheckPublicChannels();
    return;
  }
  engine_->showUserWarningMessage("Channel group failed to load", load.path.c_str());
  engine_->DeleteChannelGroup(group->GetGroupIndex());
}

// A target that went while its file was read gets nothing.
void Tvo_DynamicQueue::LandFile(Load& load) {
  Tvk_Channel* target = load.target.GetChannel();
  if (!target) return;
  if (!load.worker || !load.worker->Read()) {
    engine_->showErrorMessage("Dynamic queue: the file could not be read:", load.path.c_str());
    return;
  }
  if (load.kind == Kind::kBuffer) {
    if (!IsOfType(target, kBufferChannelType)) {
      engine_->showErrorMessage("Dynamic queue: not a buffer channel:", target->GetChannelName());
      return;
    }
    TvkFileLoader& loader = load.worker->Loader();
    static_cast<Tvo_BufferChannel*>(target)->SetBuffer(loader.GetBuffer(), loader.GetBufferSize());
    return;
  }
  if (!IsOfType(target, kTextureChannelType)) {
    engine_->showErrorMessage("Dynamic queue: not a texture channel:", target->GetChannelName());
    return;
  }
  auto* texture = static_cast<Tvo_TextureChannel*>(target);
  if (!load.worker->Decoded()) {
    engine_->showErrorMessage("Dynamic queue: the file is no readable image, texture left empty:", load.path.c_str());
    texture->SetPixels(0, 0, nullptr);
    return;
  }
  const texture::DecodedImage& image = load.worker->Image();
  texture->SetPixels(image.width, image.height, image.rgba.get());
}

void Tvo_DynamicQueue::Finish(const std::string& name) {
  finished_.push_back(name);
  if (finished_.size() > kMaxFinishedNames) finished_.pop_front();
}

// ---- queueing, progress and removal -------------------------------------------------------

bool Tvo_DynamicQueue::Admit(const char* path) {
  if (!engine_ || !HasText(path)) return false;
  if (loads_.size() + cancelled_.size() < kMaxLoads) return true;
  engine_->showErrorMessage("Dynamic queue: too many loads queued, refused:", path);
  return false;
}

void Tvo_DynamicQueue::QueueChannelGroup(const char* path, const char* poolName, int poolNr, const char* extra) {
  if (!HasText(poolName)) return;
  for (const auto& load : loads_) {
    if (load->kind == Kind::kGroup && load->poolNr == poolNr && SameName(load->pool, poolName)) return;
  }
  if (!Admit(path)) return;
  try {
    auto load = std::make_unique<Load>();
    load->kind = Kind::kGroup;
    load->name = HasText(extra) ? extra : poolName;
    load->path = path;
    load->pool = poolName;
    load->poolNr = poolNr;
    loads_.push_back(std::move(load));
  } catch (const std::bad_alloc&) {
    engine_->showErrorMessage("Dynamic queue: not enough memory to queue", path);
  }
}

void Tvo_DynamicQueue::QueueFile(const char* path, Tvk_Channel* target, const char* name, int kind) {
  if (kind != kQueueTexture && kind != kQueueBuffer) {
    if (engine_) engine_->showErrorMessage("Dynamic queue: unknown kind of file load:", kind);
    return;
  }
  if (!target || !target->GetChannelGroup() || !Admit(path)) return;
  try {
    auto load = std::make_unique<Load>();
    load->kind = kind == kQueueTexture ? Kind::kTexture : Kind::kBuffer;
    load->name = HasText(name) ? name : path;
    load->path = path;
    load->target.SetChannel(target);
    loads_.push_back(std::move(load));
  } catch (const std::bad_alloc&) {
    engine_->showErrorMessage("Dynamic queue: not enough memory to queue", path);
  }
}

// While loads of the name are queued, the mean of their progress; after the
// last one finished, 1.
float Tvo_DynamicQueue::GetQueueProgress(const char* name) {
  if (!HasText(name)) return kUnknownLoad;
  float sum = 0.0f;
  int count = 0;
  for (const auto& load : loads_) {
    if (!SameName(load->name, name)) continue;
    sum += load->thread ? kReading : kWaiting;
    ++count;
  }
  if (count > 0) return sum / static_cast<float>(count);
  for (const std::string& finished : finished_) {
    if (SameName(finished, name)) return kDone;
  }
  return kUnknownLoad;
}

// A load being read is asked to stop and kept aside until its worker is done;
// it never lands.
void Tvo_DynamicQueue::Cancel(std::unique_ptr<Load> load) {
  if (!load->thread) return;
  if (HandleAlive(*load)) load->thread->ExitThread();
  try {
    cancelled_.push_back(std::move(load));
  } catch (const std::bad_alloc&) {
    CloseRead(*load);  // waits for the worker rather than lose it
  }
}

void Tvo_DynamicQueue::DrainCancelled() {
  for (std::size_t i = 0; i < cancelled_.size();) {
    if (!ReadDone(*cancelled_[i])) {
      ++i;
      continue;
    }
    CloseRead(*cancelled_[i]);
    cancelled_.erase(cancelled_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void Tvo_DynamicQueue::RemoveFromQueue(const char* name) {
  if (!HasText(name)) return;
  for (std::size_t i = 0; i < loads_.size();) {
    if (!SameName(loads_[i]->name, name)) {
      ++i;
      continue;
    }
    std::unique_ptr<Load> removed = std::move(loads_[i]);
    loads_.erase(loads_.begin() + static_cast<std::ptrdiff_t>(i));
    Cancel(std::move(removed));
  }
  for (auto it = finished_.begin(); it != finished_.end();) it = SameName(*it, name) ? finished_.erase(it) : it + 1;
}

void Tvo_DynamicQueue::RemoveEntireQueue() {
  std::vector<std::unique_ptr<Load>> removed;
  removed.swap(loads_);
  for (auto& load : removed) Cancel(std::move(load));
  finished_.clear();
}
