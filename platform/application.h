#pragma once

#include <string>

namespace platform {

// The running program's application object, as event handlers reach it.
class Application {
 public:
  virtual ~Application() = default;

  // Handles the messages waiting in the user-interface thread's queue, then returns.
  virtual void ProcessMessages() = 0;

  // Asks the message loop to end after the message being handled.
  virtual void Terminate() = 0;
  virtual bool Terminated() const = 0;

  // The application title, the caption of the top-level error box.
  virtual std::string Title() const = 0;
  virtual void SetTitle(const std::string& title) = 0;
};

}  // namespace platform
