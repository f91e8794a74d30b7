#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace fake {

// Records every message box; `onShow` lets a test look at the window behind it.
class FakeDialogs : public platform::Dialogs {
 public:
  struct Shown {
    std::string kind;  // "error", "information", "warning" or "alert"
    std::string caption;
    std::string text;
  };
  std::vector<Shown> shown;
  std::function<void(const Shown&)> onShow;

  void ShowError(const std::string& caption, const std::string& text) override {
    Record({"error", caption, platform::ErrorBoxText(text)});
  }
  void ShowInformation(const std::string& text) override { Record({"information", "Information", text}); }
  void ShowWarning(const std::string& text) override { Record({"warning", "Warning", text}); }
  void ShowAlert(const std::string& text) override { Record({"alert", "Внимание!", text}); }

 private:
  void Record(const Shown& s) {
    shown.push_back(s);
    if (onShow) onShow(s);
  }
};

}  // namespace fake
