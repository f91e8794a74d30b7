#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/system.h"

namespace fake {

class FakeSystem : public platform::System {
 public:
  char decimalSeparator = ',';
  std::vector<unsigned> sleeps;  // every pause asked for, in order
  platform::LocalTime now{2026, 12, 16, 20, 5, 9};

  char DecimalSeparator() override { return decimalSeparator; }
  void Sleep(unsigned milliseconds) override { sleeps.push_back(milliseconds); }
  platform::LocalTime Now() override { return now; }
};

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

#include "platform/application.h"

namespace fake {

class FakeApplication : public platform::Application {
 public:
  int processMessagesCalls = 0;
  std::function<void()> onProcessMessages;  // what the "pending messages" do

  void ProcessMessages() override {
    ++processMessagesCalls;
    if (onProcessMessages) onProcessMessages();
  }
  void Terminate() override { terminated_ = true; }
  bool Terminated() const override { return terminated_; }
  std::string Title() const override { return title_; }
  void SetTitle(const std::string& title) override { title_ = title; }

 private:
  bool terminated_ = false;
  std::string title_;
};

}  // namespace fake
