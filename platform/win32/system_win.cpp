#include "platform/win32/win32_platform.h"

namespace platform {

char Win32System::DecimalSeparator() {
  char separator[8] = {};
  if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) < 2) return '.';
  return separator[0];
}

void Win32System::Sleep(unsigned milliseconds) {
  ::Sleep(milliseconds);
}

}  // namespace platform
