#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/mouse.h"
#include "platform/win32/application_win.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/window_impl.h"

namespace forms {

// One command of the icon's pop-up menu.
struct TrayMenuItem {
  std::string caption;
  std::function<void()> onClick;
};

// A notification-area icon owned by a hidden window of its own. The shell's
// mouse notifications become OnMouseDown events; releasing the right button
// pops the menu up at the cursor. While not Enabled neither happens. The icon
// is put back when the taskbar is re-created and removed when this object is
// destroyed. Every handler runs through the application's top-level error
// handler.
class TrayIcon : private platform::WindowImpl {
 public:
  // Creates the hidden window; the icon is not in the notification area yet.
  explicit TrayIcon(platform::Win32Application& application);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  // The tooltip shows Hint only while ShowHint is true; otherwise the shell is
  // given an empty tip. Changes reach a shown icon at once.
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool showHint);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  // The tip text handed to the shell, cut to what it holds.
  std::string TipText() const;

  // The icon shown; a copy of `icon` is kept, so the caller's may go.
  void SetIcon(HICON icon);

  void SetPopupMenu(std::vector<TrayMenuItem> items) { menu_ = std::move(items); }

  // Puts the icon into the notification area, and takes it out again.
  void Show();
  void Hide();
  bool Shown() const { return shown_; }

  void OnMouseDown(std::function<void(MouseButton, ShiftState)> handler) { onMouseDown_ = std::move(handler); }

  // The hidden window that owns the icon; the shell's notifications arrive
  // there as platform::kTrayNotifyMessage.
  using WindowImpl::Handle;

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnShellNotification(UINT mouseMessage);
  void RaiseMouseDown(MouseButton button, ShiftState shift);
  void PopUpMenu();
  // Tells the shell about the icon (NIM_ADD, NIM_MODIFY or NIM_DELETE).
  bool Notify(DWORD message);
  void Update();

  platform::Win32Application& application_;
  UINT taskbarCreated_ = 0;
  bool enabled_ = true;
  bool showHint_ = false;
  bool shown_ = false;
  std::string hint_;
  platform::UniqueIcon icon_;
  std::vector<TrayMenuItem> menu_;
  std::function<void(MouseButton, ShiftState)> onMouseDown_;
};

}  // namespace forms
