#pragma once

#include <string>

#include "platform/proxy_file_system.h"

namespace platform {

// For a 64-bit program on 64-bit Windows: passes every call to `inner`, but
// runs the existence tests on a path as a 32-bit program naming it would
// reach it, with system32 led into SysWOW64 as the WOW64 redirection leads
// it. Elsewhere (a 32-bit build, Windows without WOW64) it only passes the
// calls on.
class Wow64ViewFileSystem : public ProxyFileSystem {
 public:
  explicit Wow64ViewFileSystem(FileSystem& inner);

  Presence FindDirectory(const std::string& path) override;
  Presence FindFile(const std::string& path) override;

  // Whether the existence tests are led elsewhere, so that this view differs from the inner one.
  bool Redirects() const { return !wow64_.empty(); }

 private:
  std::string system32_;
  std::string wow64_;
};

}  // namespace platform
