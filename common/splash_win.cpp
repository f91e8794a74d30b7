#include "common/splash_win.h"

namespace common {

Splash::Splash(platform::Win32Application& application,
               const forms::FormLayout& layout,
               unsigned intervalMs,
               std::function<void()> showProgramWindow)
    : form_(layout), window_(application, form_), showProgramWindow_(std::move(showProgramWindow)) {
  // While it is up the splash is the program's main window: closing it ends the program.
  window_.OnClose([&application] { application.Terminate(); });
  window_.StartTimer(intervalMs, [this] { Timer1Timer(); });
}

void Splash::Show() {
  if (window_.Handle()) form_.Show();
}

// The message loop hands out a waiting tick only after the splash's first paint
// (timer messages come after paint messages). The timer is stopped first so that
// the tick happens once, and the window goes only after this handler has returned.
void Splash::Timer1Timer() {
  window_.StopTimer();
  showProgramWindow_();
  window_.Release();
}

}  // namespace common
