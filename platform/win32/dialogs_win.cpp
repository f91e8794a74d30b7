#include "platform/win32/dialogs_win.h"

#include "platform/win32/application_win.h"
#include "platform/win32/windows.h"

namespace platform {

void Win32Dialogs::ShowError(const std::string& caption, const std::string& text) {
  ::MessageBoxA(application_.DialogOwner(), ErrorBoxText(text).c_str(), caption.c_str(), MB_OK | MB_ICONSTOP);
}

void Win32Dialogs::ShowInformation(const std::string& text) {
  ::MessageBoxA(application_.DialogOwner(), text.c_str(), "Information", MB_OK | MB_ICONINFORMATION);
}

void Win32Dialogs::ShowWarning(const std::string& text) {
  ::MessageBoxA(application_.DialogOwner(), text.c_str(), "Warning", MB_OK | MB_ICONWARNING);
}

void Win32Dialogs::ShowAlert(const std::string& text) {
  ::MessageBoxA(application_.DialogOwner(), text.c_str(), "Внимание!", MB_OK | MB_ICONINFORMATION);
}

}  // namespace platform
