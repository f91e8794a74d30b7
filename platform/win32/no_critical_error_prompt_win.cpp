#include "platform/win32/no_critical_error_prompt_win.h"

#include "platform/win32/system_function_win.h"

namespace platform {
namespace {

constexpr UINT kMode = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;

}  // namespace

NoCriticalErrorPrompt::NoCriticalErrorPrompt() {
  static const auto threadMode = Kernel32Function<SetThreadErrorModeFn>("SetThreadErrorMode");
  threadMode_ = threadMode;
  if (threadMode_) {
    threadModeSet_ = threadMode_(kMode, &previous_) != 0;
  } else {
    previous_ = ::SetErrorMode(kMode);
  }
}

NoCriticalErrorPrompt::~NoCriticalErrorPrompt() {
  if (threadMode_) {
    if (threadModeSet_) threadMode_(previous_, nullptr);
  } else {
    ::SetErrorMode(previous_);
  }
}

}  // namespace platform
