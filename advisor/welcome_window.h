#pragma once

#include "platform/forms/form.h"

namespace advisor {

extern const forms::FormLayout kWelcomeWindowSpec;

// The welcome window `TForm1`: "Далее" (Button1) and "Выход" (Button2).
struct WelcomeWindow {
  // Control identifiers of the children.
  enum Id { kImage1 = 100, kImage2, kLabel1, kLabel3, kLabel2, kLabel4, kLabel5, kButton1, kButton2 };

  WelcomeWindow();
  WelcomeWindow(const WelcomeWindow&) = delete;
  WelcomeWindow& operator=(const WelcomeWindow&) = delete;

  forms::Form form;
  forms::Control& Button1;
  forms::Control& Button2;
};

}  // namespace advisor
