#pragma once

#include <filesystem>
#include <string>

#include "TestSupport.h"

namespace testsupport {

// Serves a directory over http on a free port of 127.0.0.1 (with python3)
// for the object's lifetime.
class LocalServer {
 public:
  explicit LocalServer(const std::filesystem::path& root);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  bool Running() const { return !port_.empty(); }
  std::string Address(const std::string& file) const { return "http://127.0.0.1:" + port_ + "/" + file; }

 private:
  TempDir control_;
  std::string port_;
};

}  // namespace testsupport
