#pragma once

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace viewer {

class LiveFeed;

// Serves the live page and its data on 127.0.0.1 from threads of its own
// while the project runs; stops when the object goes.
class LiveServer {
 public:
  explicit LiveServer(LiveFeed& feed);
  ~LiveServer();
  LiveServer(const LiveServer&) = delete;
  LiveServer& operator=(const LiveServer&) = delete;

  // Listens on `port` (0: any free port); false when the port cannot be had.
  bool Start(int port);
  int Port() const { return port_; }

 private:
  LiveFeed& feed_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = -1;
};

}  // namespace viewer
