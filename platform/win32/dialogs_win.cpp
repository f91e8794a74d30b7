#include "platform/win32/dialogs_win.h"

#include "platform/win32/application_win.h"
#include "platform/win32/wide_text_win.h"
#include "platform/win32/windows.h"

namespace platform {
namespace {

void ShowMessageBox(const Win32Application& application,
                    const std::string& text,
                    const std::string& caption,
                    UINT type) {
  ::MessageBoxW(application.DialogOwner(), Wide(text).c_str(), Wide(caption).c_str(), MB_OK | type);
}

}  // namespace

void Win32Dialogs::ShowError(const std::string& caption, const std::string& text) {
  ShowMessageBox(application_, ErrorBoxText(text), caption, MB_ICONSTOP);
}

void Win32Dialogs::ShowInformation(const std::string& text) {
  ShowMessageBox(application_, text, "Information", MB_ICONINFORMATION);
}

void Win32Dialogs::ShowWarning(const std::string& text) {
  ShowMessageBox(application_, text, "Warning", MB_ICONWARNING);
}

void Win32Dialogs::ShowAlert(const std::string& text) {
  ShowMessageBox(application_, text, "Внимание!", MB_ICONINFORMATION);
}

}  // namespace platform
