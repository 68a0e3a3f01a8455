#include "LiveServer.h"

#include <chrono>
#include <cstdlib>
#include <httplib.h>
#include <string>

#include "LiveFeed.h"
#include "LivePage.h"

namespace viewer {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
// Few threads and short timeouts: the page polls, and a client that stops
// reading must neither pile up threads nor keep the viewer from ending.
constexpr std::size_t kThreads = 4;
constexpr time_t kTimeoutSeconds = 2;

}  // namespace

LiveServer::LiveServer(LiveFeed& feed) : feed_(feed), server_(std::make_unique<httplib::Server>()) {
  server_->new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
  server_->set_keep_alive_timeout(kTimeoutSeconds);
  server_->set_read_timeout(kTimeoutSeconds);
  server_->set_write_timeout(kTimeoutSeconds);
  server_->set_payload_max_length(4096);
  // The library's default shares the port with any other listener on it,
  // which would hand this viewer's page to whichever answers; a port that is
  // taken is refused instead (reuse covers only connections still closing).
  server_->set_socket_options([](socket_t socket) {
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // Only pages of this address may ask: a page elsewhere that renames its
  // own host to 127.0.0.1 still sends its own name.
  server_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    const std::string host = request.get_header_value("Host"), port = std::to_string(port_);
    if (host == std::string(kLoopback) + ":" + port || host == "localhost:" + port)
      return httplib::Server::HandlerResponse::Unhandled;
    response.status = 403;
    return httplib::Server::HandlerResponse::Handled;
  });
  server_->Get("/", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(LivePageText(), "text/html; charset=utf-8");
  });
  server_->Get("/data", [this](const httplib::Request& request, httplib::Response& response) {
    long since = -1;
    if (request.has_param("since")) since = std::strtol(request.get_param_value("since").c_str(), nullptr, 10);
    response.set_header("Cache-Control", "no-store");
    response.set_content(feed_.DataSince(since), "application/json");
  });
  server_->Get("/graph", [this](const httplib::Request&, httplib::Response& response) {
    response.set_header("Cache-Control", "no-store");
    response.set_content(feed_.Graph(), "application/json");
  });
}

LiveServer::~LiveServer() {
  if (thread_.joinable()) {
    server_->stop();
    thread_.join();
  }
}

bool LiveServer::Start(int port) {
  if (port == 0) port_ = server_->bind_to_any_port(kLoopback);
  else port_ = server_->bind_to_port(kLoopback, port) ? port : -1;
  if (port_ <= 0) return false;
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Stopping works only once the server runs; it does within moments.
  for (int i = 0; i < 500 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return true;
}

}  // namespace viewer
