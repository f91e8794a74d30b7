#include "platform/win32/system_win.h"

#include "platform/win32/windows.h"
#include "platform/windows_1251.h"

namespace platform {

// A separator Windows-1251 has no character for is shown as ".", the
// pattern's own.
char Win32System::DecimalSeparator() {
  wchar_t separator[8] = {};
  if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) < 2) return '.';
  return Windows1251Byte(static_cast<char16_t>(separator[0])).value_or('.');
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
