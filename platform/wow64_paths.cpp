#include "platform/wow64_paths.h"

#include "platform/text.h"

namespace platform {
namespace {

// The subfolders of system32 that 32-bit programs see unredirected.
const char* const kShared[] = {"catroot", "catroot2", "drivers\\etc", "driverstore", "logfiles", "spool"};

// Whether the lower-cased `rest`, what follows "system32\", lies in `folder` or is it.
bool LiesIn(const std::string& rest, const std::string& folder) {
  return rest.compare(0, folder.size(), folder) == 0 && (rest.size() == folder.size() || rest[folder.size()] == '\\');
}

}  // namespace

std::string Wow64Redirected(const std::string& path, const std::string& system32, const std::string& wow64) {
  if (system32.empty() || path.size() < system32.size()) return path;
  const std::string lower = AsciiLower(path);
  if (lower.compare(0, system32.size(), AsciiLower(system32)) != 0) return path;
  if (lower.size() > system32.size()) {
    if (lower[system32.size()] != '\\') return path;
    const std::string rest = lower.substr(system32.size() + 1);
    for (const char* shared : kShared) {
      if (LiesIn(rest, shared)) return path;
    }
  }
  return wow64 + path.substr(system32.size());
}

}  // namespace platform
