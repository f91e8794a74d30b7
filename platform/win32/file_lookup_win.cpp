#include "platform/win32/file_lookup_win.h"

#include "platform/win32/no_critical_error_prompt_win.h"
#include "platform/win32/presence_win.h"

namespace platform {

// A removable drive without media is answered for without a prompt.
Presence Win32FileLookup::FindFile(const std::string& path) {
  NoCriticalErrorPrompt quiet;
  return FindFilePresence(path);
}

}  // namespace platform
