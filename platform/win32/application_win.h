#pragma once

#include <exception>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/win32/window_impl.h"
#include "platform/win32/windows.h"

namespace platform {

// Whether the program has a button on the taskbar while it runs.
enum class TaskbarButton {
  Kept,  // the application window's, showing the application title
  None,  // no window of the program ever has one
};

// The application object: a hidden top-level window that owns every form (so
// that no form has a taskbar button of its own), the title, the message loop
// and the top-level handler for errors that escape event handlers.
class Win32Application : public Application, private WindowImpl {
 public:
  // `iconResource` is the program's main icon (0: none). With a taskbar button
  // the application window is shown at once, sized 0 × 0 so that only its
  // button is seen.
  Win32Application(HINSTANCE instance, int iconResource, TaskbarButton taskbarButton);
  ~Win32Application() override;
  Win32Application(const Win32Application&) = delete;
  Win32Application& operator=(const Win32Application&) = delete;

  HINSTANCE Instance() const { return instance_; }
  using WindowImpl::Handle;
  // The program's main icon resource.
  HICON Icon() const { return icon_; }
  // The owner for a modal message: the active window of this thread, else Handle().
  HWND DialogOwner() const;

  // The error box of the top-level handler goes through `dialogs`.
  void SetDialogs(Dialogs& dialogs) { dialogs_ = &dialogs; }

  // Runs one event handler; an error escaping it is shown in the error box
  // under the application title, and the program goes on.
  template <class Handler>
  void Dispatch(Handler&& handler) noexcept {
    try {
      handler();
    } catch (const std::exception& e) {
      ShowException(e.what());
    } catch (...) {
      ShowException("Неизвестная ошибка");
    }
  }

  // Tab and arrow keys move the focus between the tab stops of `window`.
  void AddKeyboardNavigation(HWND window);
  void RemoveKeyboardNavigation(HWND window);

  // Handles messages until the loop is asked to end.
  void Run();

  void ProcessMessages() override;
  void Terminate() override;
  bool Terminated() const override { return terminated_; }
  std::string Title() const override { return title_; }
  void SetTitle(const std::string& title) override;

  // Makes the application window a tool window, which has no taskbar button.
  void TakeOffTaskbar();

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowException(const char* text) noexcept;
  void DispatchMessageOf(MSG& message);

  HINSTANCE instance_;
  HICON icon_ = nullptr;
  Dialogs* dialogs_ = nullptr;
  bool terminated_ = false;
  std::string title_;
  std::vector<HWND> navigation_;
};

}  // namespace platform
