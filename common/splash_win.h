#pragma once

#include <functional>

#include "platform/forms/form.h"
#include "platform/forms/form_window_win.h"
#include "platform/win32/application_win.h"

namespace common {

// The splash window `TForm2`. Its timer starts when it is made; the first tick
// shows the program's own window and the splash goes away. Each program gives
// its own layout and interval.
class Splash {
 public:
  // Made hidden; `showProgramWindow` shows the window that takes over.
  Splash(platform::Win32Application& application,
         const forms::FormLayout& layout,
         unsigned intervalMs,
         std::function<void()> showProgramWindow);

  // The message loop's first act. Nothing when the splash is already gone.
  void Show();

 private:
  void Timer1Timer();

  forms::Form form_;
  forms::FormWindow window_;
  std::function<void()> showProgramWindow_;
};

}  // namespace common
