/*
 * Runs a python3 HTTP server in the background that serves the given directory, and kills it when
 * the object is destroyed. The constructor writes the script into a private temporary directory
 * and starts it through the shell, which records the process id in a file. It then polls a port
 * file until a port appears. Running() stays false if no port arrives within the wait.
 */
#include "LocalServer.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace testsupport {
namespace {

// The port is written to a file (complete, by rename) once the server listens.
constexpr const char* kServerScript = R"(import functools, http.server, os, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
with open(sys.argv[2] + ".part", "w") as out:
    out.write(str(server.server_address[1]))
os.rename(sys.argv[2] + ".part", sys.argv[2])
server.serve_forever()
)";

}  // namespace

LocalServer::LocalServer(const std::filesystem::path& root) {
  std::ofstream(control_.File("server.py")) << kServerScript;
  const std::string command = "python3 " + control_.File("server.py") + " " + root.string() + " " +
                              control_.File("port") + " >/dev/null 2>&1 & echo $! > " + control_.File("pid");
  // The trailing & means this status is the shell's own, not the server's, so a non-zero result
  // here means the shell itself failed.
  if (std::system(command.c_str()) != 0) return;
  // Bounded wait for the server to listen.
  for (int i = 0; i < 200 && port_.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The script renames the port file into place only after writing it, so each read finds either
    // nothing or the whole number; 200 tries of 50 ms give about ten seconds.
    std::ifstream(control_.File("port")) >> port_;
  }
}

LocalServer::~LocalServer() {
  std::string pid;
  std::ifstream(control_.File("pid")) >> pid;
  // An empty pid means the shell never wrote the pid file.
  if (!pid.empty()) std::system(("kill " + pid + " 2>/dev/null").c_str());
}

}  // namespace testsupport
