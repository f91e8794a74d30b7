#include "platform/win32/file_lookup_win.h"

#include "platform/win32/presence_win.h"
#include "platform/win32/windows.h"

namespace platform {
namespace {

class NoCriticalErrorPrompt {
 public:
  NoCriticalErrorPrompt() : previous_(::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
  ~NoCriticalErrorPrompt() { ::SetErrorMode(previous_); }
  NoCriticalErrorPrompt(const NoCriticalErrorPrompt&) = delete;
  NoCriticalErrorPrompt& operator=(const NoCriticalErrorPrompt&) = delete;

 private:
  UINT previous_;
};

}  // namespace

Presence Win32FileLookup::FindFile(const std::string& path) {
  NoCriticalErrorPrompt quiet;
  return FindFilePresence(path);
}

}  // namespace platform
