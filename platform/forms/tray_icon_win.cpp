#include "platform/forms/tray_icon_win.h"

#include <stdexcept>

#include <shellapi.h>

#include "platform/win32/messages.h"
#include "platform/win32/wide_text_win.h"

namespace forms {
namespace {

const char kWindowClass[] = "VeltranaTrayIcon";
constexpr UINT kIconId = 1;

// The Windows 2000 layout: understood by every later shell, with a tip of 128
// characters.
constexpr DWORD kNotifyDataSize = NOTIFYICONDATAW_V2_SIZE;
constexpr std::size_t kTipCapacity = 128;

// The keyboard modifiers held at this moment.
ShiftState KeyboardShiftState() {
  ShiftState shift = 0;
  if (::GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
  if (::GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  if (::GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
  return shift;
}

}  // namespace

TrayIcon::TrayIcon(platform::Win32Application& application)
    : application_(application), taskbarCreated_(::RegisterWindowMessageW(L"TaskbarCreated")) {
  // A hidden top-level window rather than a message-only one: "TaskbarCreated"
  // is broadcast to top-level windows only.
  platform::WindowShape shape;
  shape.exStyle = WS_EX_TOOLWINDOW;
  shape.style = WS_POPUP;
  if (!CreateWindowOf(application.Instance(), platform::WindowClass{kWindowClass}, shape))
    throw std::runtime_error("Не удалось создать окно значка в области уведомлений");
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
  NOTIFYICONDATAW data = {};
  data.cbSize = kNotifyDataSize;
  data.hWnd = Handle();
  data.uID = kIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = platform::kTrayNotifyMessage;
  data.hIcon = icon_.get();
  const std::wstring tip = platform::Wide(TipText());
  tip.copy(data.szTip, kTipCapacity - 1);
  return ::Shell_NotifyIconW(message, &data) != FALSE;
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
  platform::UniqueMenu menu(::CreatePopupMenu());
  if (!menu) return;
  for (std::size_t i = 0; i < menu_.size(); ++i) {
    ::AppendMenuW(menu.get(), MF_STRING, i + 1, platform::Wide(menu_[i].caption).c_str());
  }
  POINT cursor = {};
  ::GetCursorPos(&cursor);
  // Without being the foreground window first, the menu would not close when
  // the user clicks elsewhere; the posted message lets it close at once after.
  ::SetForegroundWindow(Handle());
  const UINT chosen = static_cast<UINT>(::TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                                         cursor.x, cursor.y, 0, Handle(), nullptr));
  ::PostMessageW(Handle(), WM_NULL, 0, 0);
  if (chosen == 0 || chosen > menu_.size()) return;
  const std::function<void()> onClick = menu_[chosen - 1].onClick;
  if (onClick) application_.Dispatch(onClick);
}

LRESULT TrayIcon::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == platform::kTrayNotifyMessage) {
    if (wParam == kIconId) OnShellNotification(static_cast<UINT>(lParam));
    return 0;
  }
  if (message == taskbarCreated_ && taskbarCreated_ != 0) {
    if (shown_) Notify(NIM_ADD);
    return 0;
  }
  return DefaultHandling(message, wParam, lParam);
}

}  // namespace forms
