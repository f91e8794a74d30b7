#include "platform/win32/system_win.h"

#include "platform/win32/windows.h"

namespace platform {

char Win32System::DecimalSeparator() {
  char separator[8] = {};
  if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) < 2) return '.';
  return separator[0];
}

void Win32System::Sleep(unsigned milliseconds) {
  ::Sleep(milliseconds);
}

LocalTime Win32System::Now() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  return LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

}  // namespace platform
