#pragma once

#include "platform/win32/windows.h"

namespace platform {

// Turns the system's critical-error prompt ("There is no disk in the drive")
// off for the calling thread while it lives. SetThreadErrorMode exists from
// Windows 7 on; before that only the process-wide SetErrorMode does, which the
// scan thread then changes for the user-interface thread too.
class NoCriticalErrorPrompt {
 public:
  NoCriticalErrorPrompt();
  ~NoCriticalErrorPrompt();
  NoCriticalErrorPrompt(const NoCriticalErrorPrompt&) = delete;
  NoCriticalErrorPrompt& operator=(const NoCriticalErrorPrompt&) = delete;

 private:
  using SetThreadErrorModeFn = BOOL(WINAPI*)(DWORD, DWORD*);

  SetThreadErrorModeFn threadMode_ = nullptr;
  bool threadModeSet_ = false;
  DWORD previous_ = 0;
};

}  // namespace platform
