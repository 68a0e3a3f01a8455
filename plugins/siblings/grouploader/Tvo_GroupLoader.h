#pragma once

#include <deque>
#include <string>

#include <EngineCore/engine/DynamicGroupLoader.h>

// The engine's dynamic group loader: public calls queue the group files they
// are missing, and the loader registers them over the following frames, at
// most one per frame, each under the pool name it was queued with. The
// engine offers the public channels of every group it loads under a pool
// name to the public calls waiting for them.
class Tvo_GroupLoader final : public Tvo_DynamicGroupLoader {
 public:
  static ChannelType* TypeRecord();

  ~Tvo_GroupLoader() override;
  ChannelType GetChannelType() override;
  void OneTimeInitialize() override;
  void DoEvent(int event, unsigned long data) override;

  // A pool queued already keeps its place; it is loaded once.
  void QueueGroupLoad(const char* completeFilePath, const char* poolName) override;
  // The pool is being loaded directly: its queued load is dropped.
  void NotifyDirectLoad(const char* poolName) override;
  void CancelPendingLoads() override;

  int GetPendingLoadCount() const { return static_cast<int>(queue_.size()); }

 private:
  struct QueuedLoad {
    std::string file;
    std::string pool;
  };
  void LoadNext();

  std::deque<QueuedLoad> queue_;
  bool registered_ = false;
};
