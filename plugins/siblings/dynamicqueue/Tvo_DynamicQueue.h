#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <EngineCore/channel/ChannelHandles.h>

#include "Tvo_DynamicLuaLoading.h"

class FileReadWorker;
class Tvk_Tread;

// The dynamic loading queue. Each frame it lands what its workers finished
// (every file, at most one group) and starts reading what waits, a few files
// at a time. Files are read, and images decoded, on engine worker threads;
// groups are made, loaded and offered their public channels on the engine's
// thread.
class Tvo_DynamicQueue final : public Tvo_DynamicLuaLoading {
 public:
  static ChannelType* TypeRecord();

  Tvo_DynamicQueue();
  ~Tvo_DynamicQueue() override;

  void OneTimeInitialize() override;
  void DoEvent(int event, unsigned long data) override;

  void UpdateQueue() override;
  void QueueChannelGroup(const char* path, const char* poolName, int poolNr, const char* extra) override;
  void QueueFile(const char* path, Tvk_Channel* target, const char* name, int kind) override;
  float GetQueueProgress(const char* name) override;
  void RemoveFromQueue(const char* name) override;
  void RemoveEntireQueue() override;

 private:
  enum class Kind { kGroup, kTexture, kBuffer };

  struct Load {
    Kind kind;
    std::string name;
    std::string path;
    std::string pool;
    int poolNr = 0;
    GChannel target;
    // While its file is read: the engine's handle of the worker, which owns
    // the worker, and its ID to check that the handle still exists.
    Tvk_Tread* thread = nullptr;
    int threadId = -1;
    FileReadWorker* worker = nullptr;
  };

  bool Admit(const char* path);
  void Update();
  void StartReads();
  bool StartRead(Load& load);
  bool ReadDone(Load& load);
  void CloseRead(Load& load);
  void Land(Load& load);
  void LandGroup(Load& load);
  void LandFile(Load& load);
  void Finish(const std::string& name);
  void Cancel(std::unique_ptr<Load> load);
  void DrainCancelled();
  bool HandleAlive(const Load& load);
  void ReportProgressOfBatch(std::size_t landed);

  std::vector<std::unique_ptr<Load>> loads_;      // in queue order, waiting or being read
  std::vector<std::unique_ptr<Load>> cancelled_;  // removed while being read
  std::deque<std::string> finished_;              // names of done loads, most recent last
  int lastFrame_ = -1;
  bool updating_ = false;
  // The loads of the current batch (from the first queued to the queue
  // running empty) that have landed, for the host's progress line.
  std::size_t landedInBatch_ = 0;
  bool batchReported_ = false;
};
