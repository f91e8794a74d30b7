#pragma once

#include <functional>
#include <string>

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
