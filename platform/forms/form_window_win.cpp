#include "platform/forms/form_window_win.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace forms {
namespace {

const char kLabelClass[] = "TLabel";
const char kPictureClass[] = "TImage";
const char kPanelClass[] = "TPanel";
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kReleaseMessage = WM_APP + 0x300;

RECT ToRect(const Rect& r) {
  return RECT{r.left, r.top, r.left + r.width, r.top + r.height};
}

bool DrawnHere(Kind kind) {
  return kind == Kind::Label || kind == Kind::Picture || kind == Kind::Panel;
}

}  // namespace

FormWindow::FormWindow(platform::Win32Application& application, Form& form) : application_(application), form_(form) {
  RegisterControlClasses(application.Instance());
  CreateFrame();
  for (std::size_t i = 0; i < form.Controls().size(); ++i) CreateChild(form.Controls()[i], i);
  for (auto& child : children_) {
    Child* c = child.get();
    c->control->SetObserver([this, c](Control&, Change change) { OnControlChanged(*c, change); });
  }
  form.SetObserver([this](Form&, FormChange change) { OnFormChanged(change); });
  application_.AddKeyboardNavigation(window_);
}

FormWindow::~FormWindow() {
  form_.SetObserver(nullptr);
  for (auto& child : children_) child->control->SetObserver(nullptr);
  if (window_) ::DestroyWindow(window_);
}

void FormWindow::RegisterControlClasses(HINSTANCE instance) {
  for (const char* name : {kLabelClass, kPictureClass, kPanelClass}) {
    WNDCLASSEXA existing = {};
    existing.cbSize = sizeof existing;
    if (::GetClassInfoExA(instance, name, &existing)) continue;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ControlProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    ::RegisterClassExA(&windowClass);
  }
}

void FormWindow::CreateFrame() {
  const FormLayout& layout = form_.Layout();
  HINSTANCE instance = application_.Instance();
  WNDCLASSEXA existing = {};
  existing.cbSize = sizeof existing;
  if (!::GetClassInfoExA(instance, layout.className, &existing)) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = FormProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = application_.Icon();
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = layout.className;
    ::RegisterClassExA(&windowClass);
  }
  background_.reset(::CreateSolidBrush(Colour(layout.background)));

  // Title bar and single border without a system menu: no frame buttons at all.
  // The window still counts as one that minimises, so the shell's minimise
  // commands reach it.
  const DWORD style =
      (layout.frame == Frame::None ? WS_POPUP : WS_OVERLAPPED | WS_CAPTION | WS_MINIMIZEBOX) | WS_CLIPCHILDREN;
  HMENU menu = nullptr;
  if (layout.menuBarItem) {
    menu = ::CreateMenu();
    ::AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(layout.menuBarItemId), layout.menuBarItem);
  }
  RECT bounds = {0, 0, layout.clientWidth, layout.clientHeight};
  ::AdjustWindowRectEx(&bounds, style, menu != nullptr, 0);
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  int left = layout.left;
  int top = layout.top;
  if (layout.placement == Placement::DesktopCentre) {
    left = ::GetSystemMetrics(SM_XVIRTUALSCREEN) + (::GetSystemMetrics(SM_CXVIRTUALSCREEN) - width) / 2;
    top = ::GetSystemMetrics(SM_YVIRTUALSCREEN) + (::GetSystemMetrics(SM_CYVIRTUALSCREEN) - height) / 2;
  }
  window_ = ::CreateWindowExA(0, layout.className, layout.caption, style, left, top, width, height,
                              application_.Handle(), menu, instance, this);
  if (!window_) {
    if (menu) ::DestroyMenu(menu);
    throw std::runtime_error(std::string("Не удалось создать окно ") + layout.className);
  }
  FitClientArea();
}

// AdjustWindowRectEx assumes a one-line menu bar; the real frame decides.
void FormWindow::FitClientArea() {
  const FormLayout& layout = form_.Layout();
  RECT client;
  RECT frame;
  ::GetClientRect(window_, &client);
  ::GetWindowRect(window_, &frame);
  const int dx = layout.clientWidth - client.right;
  const int dy = layout.clientHeight - client.bottom;
  if (dx == 0 && dy == 0) return;
  ::SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left + dx, frame.bottom - frame.top + dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::CreateChild(Control& control, std::size_t index) {
  const ControlLayout& layout = control.Layout();
  auto child = std::make_unique<Child>();
  child->owner = this;
  child->control = &control;
  child->index = index;
  child->rect = layout.rect;

  const char* className = kLabelClass;
  DWORD style = WS_CHILD;
  switch (layout.kind) {
    case Kind::Label: className = kLabelClass; break;
    case Kind::Picture: className = kPictureClass; break;
    case Kind::Panel: className = kPanelClass; break;
    case Kind::ProgressBar: className = PROGRESS_CLASSA; break;
    case Kind::Button:
      className = "BUTTON";
      style |= WS_TABSTOP | BS_PUSHBUTTON;
      break;
  }
  if (control.Visible()) style |= WS_VISIBLE;
  if (!control.Enabled()) style |= WS_DISABLED;
  if (layout.kind == Kind::Picture && layout.bitmap) {
    child->bitmap.reset(static_cast<HBITMAP>(::LoadImageA(application_.Instance(), MAKEINTRESOURCEA(layout.bitmap),
                                                          IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    BITMAP info;
    if (child->bitmap && ::GetObjectA(child->bitmap.get(), sizeof info, &info)) {
      child->bitmapSize = SIZE{info.bmWidth, info.bmHeight};
    }
  }
  // The stacking order is the table's: each child goes below the ones made before it.
  child->window = ::CreateWindowExA(0, className, control.Text().c_str(), style, layout.rect.left, layout.rect.top,
                                    layout.rect.width, layout.rect.height, window_,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(layout.id)), application_.Instance(),
                                    DrawnHere(layout.kind) ? child.get() : nullptr);
  if (!child->window) throw std::runtime_error(std::string("Не удалось создать элемент ") + layout.name);
  ::SendMessageA(child->window, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(layout)), FALSE);
  if (layout.kind == Kind::Label) {
    // The designed rectangle fits the text in the designer's font; where this
    // system's font is wider the label grows so that nothing is cut off.
    const Rect text = MeasureLabel(*child);
    Rect& r = child->rect;
    if (text.width > r.width || text.height > r.height) {
      r.width = std::max(r.width, text.width);
      r.height = std::max(r.height, text.height);
      ::SetWindowPos(child->window, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (layout.kind == Kind::ProgressBar) {
    ::SendMessageA(child->window, PBM_SETRANGE32, 0, layout.rangeMax);
    ::SendMessageA(child->window, PBM_SETPOS, static_cast<WPARAM>(control.Position()), 0);
  }
  children_.push_back(std::move(child));
}

HWND FormWindow::ChildHandle(const char* name) const {
  for (const auto& child : children_) {
    if (std::strcmp(child->control->Name(), name) == 0) return child->window;
  }
  return nullptr;
}

void FormWindow::OnCommand(int id, std::function<void()> handler) {
  commands_[id] = std::move(handler);
}

void FormWindow::OnClose(std::function<void()> handler) {
  onClose_ = std::move(handler);
}

void FormWindow::OnSysCommand(std::function<bool(WPARAM)> handler) {
  onSysCommand_ = std::move(handler);
}

void FormWindow::StartTimer(unsigned milliseconds, std::function<void()> onTick) {
  onTick_ = std::move(onTick);
  timerRunning_ = window_ && ::SetTimer(window_, kTimerId, milliseconds, nullptr) != 0;
}

void FormWindow::StopTimer() {
  timerRunning_ = false;
  if (window_) ::KillTimer(window_, kTimerId);
}

void FormWindow::Release() {
  if (window_) ::PostMessageA(window_, kReleaseMessage, 0, 0);
}

void FormWindow::Invalidate(const Rect& rect) {
  if (!window_) return;
  const RECT area = ToRect(rect);
  ::RedrawWindow(window_, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void FormWindow::OnControlChanged(Child& child, Change change) {
  if (!child.window) return;
  const Control& control = *child.control;
  switch (change) {
    case Change::Text: {
      ::SetWindowTextA(child.window, control.Text().c_str());
      if (control.Layout().kind == Kind::Label) {
        const Rect before = child.rect;
        child.rect = MeasureLabel(child);
        if (child.rect.width != before.width || child.rect.height != before.height) {
          ::SetWindowPos(child.window, nullptr, child.rect.left, child.rect.top, child.rect.width, child.rect.height,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        Invalidate(before);
        Invalidate(child.rect);
      } else if (control.Layout().kind == Kind::Panel) {
        ::InvalidateRect(child.window, nullptr, FALSE);
      }
      break;
    }
    case Change::Visible:
      ::ShowWindow(child.window, control.Visible() ? SW_SHOWNA : SW_HIDE);
      Invalidate(child.rect);
      break;
    case Change::Enabled: ::EnableWindow(child.window, control.Enabled()); break;
    case Change::Position: ::SendMessageA(child.window, PBM_SETPOS, static_cast<WPARAM>(control.Position()), 0); break;
  }
}

void FormWindow::OnFormChanged(FormChange change) {
  if (!window_) return;
  if (change == FormChange::Visible && !form_.Visible()) {
    ::ShowWindow(window_, SW_HIDE);
    return;
  }
  if (change == FormChange::Visible) ::ShowWindow(window_, SW_SHOW);
  ::BringWindowToTop(window_);
  ::SetForegroundWindow(window_);
}

// The focus goes back to the control that had it, else to the first tab stop.
void FormWindow::RestoreFocus() {
  HWND target = focus_;
  if (!target || !::IsWindow(target) || !::IsWindowVisible(target) || !::IsWindowEnabled(target)) {
    target = ::GetNextDlgTabItem(window_, nullptr, FALSE);
  }
  if (target) ::SetFocus(target);
}

LRESULT FormWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      // Keyboard navigation turns Enter into IDOK; as in the class library, Enter
      // presses the focused button.
      if (LOWORD(wParam) == IDOK && lParam == 0) {
        HWND focus = ::GetFocus();
        char className[16] = {};
        if (focus && ::IsChild(window_, focus) && ::GetClassNameA(focus, className, sizeof className) &&
            ::lstrcmpiA(className, "Button") == 0) {
          ::SendMessageA(focus, BM_CLICK, 0, 0);
          return 0;
        }
      }
      const bool clicked = lParam == 0 ? HIWORD(wParam) == 0 : HIWORD(wParam) == BN_CLICKED;
      auto it = commands_.find(LOWORD(wParam));
      if (clicked && it != commands_.end()) {
        auto handler = it->second;
        application_.Dispatch(handler);
        return 0;
      }
      break;
    }
    case WM_CLOSE:
      if (onClose_) {
        auto handler = onClose_;
        application_.Dispatch(handler);
      } else {
        application_.Dispatch([this] { form_.Hide(); });
      }
      return 0;
    case WM_SYSCOMMAND:
      if (onSysCommand_) {
        bool handled = false;
        auto handler = onSysCommand_;
        application_.Dispatch([&] { handled = handler(wParam); });
        if (handled) return 0;
      }
      break;
    case WM_TIMER:
      if (wParam == kTimerId) {
        if (timerRunning_ && onTick_) {
          auto handler = onTick_;
          application_.Dispatch(handler);
        }
        return 0;
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        focus_ = focus && ::IsChild(window_, focus) ? focus : nullptr;
        return 0;
      }
      if (::GetNextDlgTabItem(window_, nullptr, FALSE)) {
        RestoreFocus();
        return 0;
      }
      break;
    case WM_ERASEBKGND: {
      RECT client;
      ::GetClientRect(window_, &client);
      ::FillRect(reinterpret_cast<HDC>(wParam), &client, background_.get());
      return 1;
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      ::SetBkColor(reinterpret_cast<HDC>(wParam), Colour(form_.Layout().background));
      return reinterpret_cast<LRESULT>(background_.get());
    case kReleaseMessage: ::DestroyWindow(window_); return 0;
    case WM_DESTROY: application_.RemoveKeyboardNavigation(window_); break;
    case WM_NCDESTROY:
      window_ = nullptr;
      for (auto& child : children_) child->window = nullptr;
      break;
    default: break;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK FormWindow::FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    self->window_ = window;
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<FormWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!self) return ::DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  return self->HandleMessage(window, message, wParam, lParam);
}

LRESULT CALLBACK FormWindow::ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    ::SetWindowLongPtrA(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
  }
  auto* child = reinterpret_cast<Child*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
      if (child && child->window == window) {
        child->owner->PaintChild(*child);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      if (child) child->window = nullptr;
      ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      break;
    default: break;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace forms
