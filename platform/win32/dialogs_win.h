#pragma once

#include <string>

#include "platform/dialogs.h"

namespace platform {

class Win32Application;

// Message boxes owned by the program's active window (the application window
// when none is active), so that none of them gets a taskbar button.
class Win32Dialogs : public Dialogs {
 public:
  explicit Win32Dialogs(const Win32Application& application) : application_(application) {}

  void ShowError(const std::string& caption, const std::string& text) override;
  void ShowInformation(const std::string& text) override;
  void ShowWarning(const std::string& text) override;
  void ShowAlert(const std::string& text) override;

 private:
  const Win32Application& application_;
};

}  // namespace platform
