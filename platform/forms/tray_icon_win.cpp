#include "platform/forms/tray_icon_win.h"

#include <stdexcept>

#include <shellapi.h>

namespace forms {
namespace {

const char kWindowClass[] = "VeltranaTrayIcon";
constexpr UINT kIconId = 1;

// The Windows 2000 layout: understood by every later shell, with a 128-byte tip.
constexpr DWORD kNotifyDataSize = NOTIFYICONDATAA_V2_SIZE;
constexpr std::size_t kTipCapacity = 128;

struct MenuTraits {
  using Handle = HMENU;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { ::DestroyMenu(h); }
};

// The keyboard modifiers held at this moment.
ShiftState KeyboardShiftState() {
  ShiftState shift = 0;
  if (::GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
  if (::GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  if (::GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
  return shift;
}

void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXA existing = {};
  existing.cbSize = sizeof existing;
  if (::GetClassInfoExA(instance, kWindowClass, &existing)) return;
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kWindowClass;
  ::RegisterClassExA(&windowClass);
}

}  // namespace

TrayIcon::TrayIcon(platform::Win32Application& application)
    : application_(application), taskbarCreated_(::RegisterWindowMessageA("TaskbarCreated")) {
  RegisterWindowClass(application.Instance(), WindowProc);
  // A hidden top-level window rather than a message-only one: "TaskbarCreated"
  // is broadcast to top-level windows only.
  ::CreateWindowExA(WS_EX_TOOLWINDOW, kWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, application.Instance(),
                    this);
  if (!window_) throw std::runtime_error("Не удалось создать окно значка в области уведомлений");
}

TrayIcon::~TrayIcon() {
  Hide();
}

void TrayIcon::Hide() {
  if (shown_) Notify(NIM_DELETE);
  shown_ = false;
}

void TrayIcon::SetShowHint(bool showHint) {
  showHint_ = showHint;
  Update();
}

void TrayIcon::SetHint(const std::string& hint) {
  hint_ = hint;
  Update();
}

std::string TrayIcon::TipText() const {
  if (!showHint_) return std::string();
  return hint_.substr(0, kTipCapacity - 1);
}

void TrayIcon::SetIcon(HICON icon) {
  icon_.reset(icon ? ::CopyIcon(icon) : nullptr);
  Update();
}

void TrayIcon::Show() {
  shown_ = true;
  // When the shell is not up yet the add fails; "TaskbarCreated" brings the icon later.
  Notify(NIM_ADD);
}

void TrayIcon::Update() {
  if (shown_) Notify(NIM_MODIFY);
}

bool TrayIcon::Notify(DWORD message) {
  NOTIFYICONDATAA data = {};
  data.cbSize = kNotifyDataSize;
  data.hWnd = window_.get();
  data.uID = kIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kCallbackMessage;
  data.hIcon = icon_.get();
  const std::string tip = TipText();
  tip.copy(data.szTip, kTipCapacity - 1);
  return ::Shell_NotifyIconA(message, &data) != FALSE;
}

void TrayIcon::OnShellNotification(UINT mouseMessage) {
  if (!enabled_) return;
  switch (mouseMessage) {
    case WM_LBUTTONDOWN: RaiseMouseDown(MouseButton::Left, ssLeft); break;
    case WM_LBUTTONDBLCLK: RaiseMouseDown(MouseButton::Left, ssLeft | ssDouble); break;
    case WM_RBUTTONDOWN: RaiseMouseDown(MouseButton::Right, ssRight); break;
    case WM_RBUTTONDBLCLK: RaiseMouseDown(MouseButton::Right, ssRight | ssDouble); break;
    case WM_MBUTTONDOWN: RaiseMouseDown(MouseButton::Middle, ssMiddle); break;
    case WM_MBUTTONDBLCLK: RaiseMouseDown(MouseButton::Middle, ssMiddle | ssDouble); break;
    case WM_RBUTTONUP: PopUpMenu(); break;
    default: break;
  }
}

void TrayIcon::RaiseMouseDown(MouseButton button, ShiftState shift) {
  if (!onMouseDown_) return;
  const ShiftState state = shift | KeyboardShiftState();
  application_.Dispatch([&] { onMouseDown_(button, state); });
}

void TrayIcon::PopUpMenu() {
  if (menu_.empty()) return;
  platform::UniqueHandle<MenuTraits> menu(::CreatePopupMenu());
  if (!menu) return;
  for (std::size_t i = 0; i < menu_.size(); ++i) {
    ::AppendMenuA(menu.get(), MF_STRING, i + 1, menu_[i].caption.c_str());
  }
  POINT cursor = {};
  ::GetCursorPos(&cursor);
  // Without being the foreground window first, the menu would not close when
  // the user clicks elsewhere; the posted message lets it close at once after.
  ::SetForegroundWindow(window_.get());
  const UINT chosen = static_cast<UINT>(::TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                                         cursor.x, cursor.y, 0, window_.get(), nullptr));
  ::PostMessageA(window_.get(), WM_NULL, 0, 0);
  if (chosen == 0 || chosen > menu_.size()) return;
  const std::function<void()> onClick = menu_[chosen - 1].onClick;
  if (onClick) application_.Dispatch(onClick);
}

LRESULT CALLBACK TrayIcon::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<TrayIcon*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    self->window_.reset(window);
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<TrayIcon*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    if (self) self->window_.release();
    self = nullptr;
  }
  if (self) {
    if (message == kCallbackMessage) {
      if (wParam == kIconId) self->OnShellNotification(static_cast<UINT>(lParam));
      return 0;
    }
    if (message == self->taskbarCreated_ && self->taskbarCreated_ != 0) {
      if (self->shown_) self->Notify(NIM_ADD);
      return 0;
    }
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace forms
