#include "platform/forms/form_window_win.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/forms/picture_win.h"
#include "platform/forms/rect_win.h"
#include "platform/forms/scaling.h"
#include "platform/text.h"
#include "platform/win32/messages.h"
#include "platform/win32/scoped_gdi.h"
#include "platform/win32/wide_text_win.h"

namespace forms {
namespace {

const char kLabelClass[] = "TLabel";
const char kPictureClass[] = "TImage";
const char kPanelClass[] = "TPanel";
const char kLinkClass[] = "TLinkLabel";
const char kGroupBoxClass[] = "TGroupBox";
constexpr UINT_PTR kTimerId = 1;

// The screen's resolution as the user set it; 96 where the screen does not say.
int ScreenDpi() {
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDesignDpi;
}

// A new 24-bit picture of size `to` with `source` (of size `from`) stretched
// over it: averaged over the pixels it takes from when `smooth`, otherwise
// pixel for pixel.
HBITMAP Stretched(HBITMAP source, SIZE from, SIZE to, bool smooth) {
  void* bits = nullptr;
  platform::UniqueBitmap target(NewDibSection(to.cx, to.cy, 24, &bits));
  platform::UniqueMemoryDc reader(::CreateCompatibleDC(nullptr));
  platform::UniqueMemoryDc writer(::CreateCompatibleDC(nullptr));
  if (!target || !reader || !writer) return nullptr;
  {
    platform::ScopedSelectObject in(reader.get(), source);
    platform::ScopedSelectObject out(writer.get(), target.get());
    ::SetStretchBltMode(writer.get(), smooth ? HALFTONE : COLORONCOLOR);
    // HALFTONE needs the brush origin set again after the mode.
    ::SetBrushOrgEx(writer.get(), 0, 0, nullptr);
    if (!::StretchBlt(writer.get(), 0, 0, to.cx, to.cy, reader.get(), 0, 0, from.cx, from.cy, SRCCOPY)) {
      return nullptr;
    }
  }
  return target.release();
}

}  // namespace

FormWindow::FormWindow(platform::Win32Application& application, Form& form)
    : application_(application), form_(form), dpi_(ScreenDpi()) {
  CreateFrame();
  for (std::size_t i = 0; i < form.Controls().size(); ++i) CreateChild(form.Controls()[i], i);
  FitTextsBesideOthers();
  for (auto& child : children_) {
    Child* c = child.get();
    c->control->SetObserver([this, c](Control&, Change change) { OnControlChanged(*c, change); });
  }
  form.SetObserver([this](Form&, FormChange change) { OnFormChanged(change); });
  application_.AddKeyboardNavigation(Handle());
}

FormWindow::~FormWindow() {
  form_.SetObserver(nullptr);
  for (auto& child : children_) child->control->SetObserver(nullptr);
  DestroyWindow();
}

void FormWindow::CreateFrame() {
  const FormLayout& layout = form_.Layout();
  background_.reset(::CreateSolidBrush(Colour(layout.background)));

  // Title bar and single border without a system menu: no frame buttons at all.
  // The window still counts as one that minimises, so the shell's minimise
  // commands reach it.
  platform::WindowShape shape;
  shape.style =
      (layout.frame == Frame::None ? WS_POPUP : WS_OVERLAPPED | WS_CAPTION | WS_MINIMIZEBOX) | WS_CLIPCHILDREN;
  shape.title = layout.caption;
  shape.parent = application_.Handle();
  platform::UniqueMenu menu;
  if (layout.menuBarItem) {
    menu.reset(::CreateMenu());
    ::AppendMenuW(menu.get(), MF_STRING, static_cast<UINT_PTR>(layout.menuBarItemId),
                  platform::Wide(layout.menuBarItem).c_str());
  }
  shape.menu = menu.get();
  RECT bounds = {0, 0, Scaled(layout.clientWidth, dpi_), Scaled(layout.clientHeight, dpi_)};
  ::AdjustWindowRectEx(&bounds, shape.style, menu.valid(), 0);
  shape.width = bounds.right - bounds.left;
  shape.height = bounds.bottom - bounds.top;
  shape.left = layout.left;
  shape.top = layout.top;
  if (layout.placement == Placement::DesktopCentre) {
    shape.left = ::GetSystemMetrics(SM_XVIRTUALSCREEN) + (::GetSystemMetrics(SM_CXVIRTUALSCREEN) - shape.width) / 2;
    shape.top = ::GetSystemMetrics(SM_YVIRTUALSCREEN) + (::GetSystemMetrics(SM_CYVIRTUALSCREEN) - shape.height) / 2;
  }
  platform::WindowClass windowClass{layout.className};
  windowClass.style = CS_DBLCLKS;
  windowClass.icon = application_.Icon();
  if (!CreateWindowOf(application_.Instance(), windowClass, shape)) {
    throw std::runtime_error(std::string("Не удалось создать окно ") + layout.className);
  }
  // The window owns its menu bar from here on.
  static_cast<void>(menu.release());
  FitClientArea();
  FitWorkArea();
  KeepOnScreen();
}

// AdjustWindowRectEx assumes a one-line menu bar; the real frame decides.
void FormWindow::FitClientArea() {
  const FormLayout& layout = form_.Layout();
  RECT client;
  RECT frame;
  ::GetClientRect(Handle(), &client);
  ::GetWindowRect(Handle(), &frame);
  const int dx = Scaled(layout.clientWidth, dpi_) - client.right;
  const int dy = Scaled(layout.clientHeight, dpi_) - client.bottom;
  if (dx == 0 && dy == 0) return;
  ::SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left + dx, frame.bottom - frame.top + dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// The work area of the monitor nearest `frame`, or of the primary one.
bool WorkAreaNear(const RECT& frame, RECT& work) {
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  if (::GetMonitorInfoW(::MonitorFromRect(&frame, MONITOR_DEFAULTTONEAREST), &monitor)) {
    work = monitor.rcWork;
    return true;
  }
  return ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) != 0;
}

void SetScrollBar(HWND window, int bar, int content, int view, int position) {
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMax = content - 1;
  info.nPage = static_cast<UINT>(view);
  info.nPos = position;
  ::SetScrollInfo(window, bar, &info, TRUE);
}

}  // namespace

// A window larger than the work area of its monitor (a small screen, a large
// DPI) is cut to the work area, frame and all, and its client scrolls over the
// whole design (FitToArea); one that fits is left as it is.
void FormWindow::FitWorkArea() {
  RECT frame;
  RECT client;
  RECT work;
  if (!::GetWindowRect(Handle(), &frame) || !::GetClientRect(Handle(), &client) || !WorkAreaNear(frame, work)) return;
  // The system may have cut a window larger than the screen already, so the
  // design, not the client, gives the content's size.
  const Extent area = {work.right - work.left, work.bottom - work.top};
  const Extent border = {frame.right - frame.left - client.right, frame.bottom - frame.top - client.bottom};
  const FormLayout& layout = form_.Layout();
  const Extent content = {Scaled(layout.clientWidth, dpi_), Scaled(layout.clientHeight, dpi_)};
  if (border.width + content.width <= area.width && border.height + content.height <= area.height) return;
  content_ = content;
  const ScrollFit fit =
      FitToArea(content_, border, area, {::GetSystemMetrics(SM_CXVSCROLL), ::GetSystemMetrics(SM_CYHSCROLL)});
  if (!fit.vertical && !fit.horizontal) return;
  scrolls_ = true;
  view_ = fit.view;
  ::ShowScrollBar(Handle(), SB_VERT, fit.vertical);
  ::ShowScrollBar(Handle(), SB_HORZ, fit.horizontal);
  if (fit.vertical) SetScrollBar(Handle(), SB_VERT, content_.height, view_.height, 0);
  if (fit.horizontal) SetScrollBar(Handle(), SB_HORZ, content_.width, view_.width, 0);
  ::SetWindowPos(Handle(), nullptr, 0, 0, border.width + fit.client.width, border.height + fit.client.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// A window at its place but partly off the work area of the monitor it is
// nearest to (a small screen, a large DPI, the taskbar) is moved just enough
// to be seen whole.
void FormWindow::KeepOnScreen() {
  RECT frame;
  RECT work;
  if (!::GetWindowRect(Handle(), &frame) || !WorkAreaNear(frame, work)) return;
  const Rect window = {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};
  const Rect kept = KeptInside(window, {work.left, work.top, work.right - work.left, work.bottom - work.top});
  if (kept.left == window.left && kept.top == window.top) return;
  ::SetWindowPos(Handle(), nullptr, kept.left, kept.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A child at its place in the content, seen through the scrolled view.
void FormWindow::PlaceChild(const Child& child) {
  ::SetWindowPos(child.window, nullptr, child.rect.left - scroll_.x, child.rect.top - scroll_.y, child.rect.width,
                 child.rect.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT FormWindow::HandleScroll(int bar, WPARAM wParam) {
  const bool vertical = bar == SB_VERT;
  const int position = vertical ? scroll_.y : scroll_.x;
  const int view = vertical ? view_.height : view_.width;
  const int line = Scaled(kScrollLine, dpi_);
  int wanted = position;
  switch (LOWORD(wParam)) {
    case SB_LINEUP: wanted -= line; break;
    case SB_LINEDOWN: wanted += line; break;
    case SB_PAGEUP: wanted -= view; break;
    case SB_PAGEDOWN: wanted += view; break;
    case SB_TOP: wanted = 0; break;
    case SB_BOTTOM: wanted = vertical ? content_.height : content_.width; break;
    // The thumb's place as it is let go, in 16 bits, which every design fits.
    case SB_THUMBPOSITION: wanted = HIWORD(wParam); break;
    case SB_THUMBTRACK: {
      SCROLLINFO info = {};
      info.cbSize = sizeof info;
      info.fMask = SIF_TRACKPOS;
      if (::GetScrollInfo(Handle(), bar, &info)) wanted = info.nTrackPos;
      break;
    }
    default: return 0;
  }
  if (vertical) {
    ScrollTo(scroll_.x, wanted);
  } else {
    ScrollTo(wanted, scroll_.y);
  }
  return 0;
}

// The wheel scrolls as many lines a notch as the system's setting says, or a
// view's height; a window without a vertical scroll bar scrolls across.
LRESULT FormWindow::HandleMouseWheel(WPARAM wParam, LPARAM lParam) {
  const bool vertical = view_.height < content_.height;
  if (!scrolls_) return DefaultHandling(WM_MOUSEWHEEL, wParam, lParam);
  wheelDelta_ += GET_WHEEL_DELTA_WPARAM(wParam);
  const int notches = wheelDelta_ / WHEEL_DELTA;
  wheelDelta_ -= notches * WHEEL_DELTA;
  UINT lines = 3;
  ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  const int view = vertical ? view_.height : view_.width;
  const int step = lines == WHEEL_PAGESCROLL ? view : static_cast<int>(lines) * Scaled(kScrollLine, dpi_);
  if (vertical) {
    ScrollTo(scroll_.x, scroll_.y - notches * step);
  } else {
    ScrollTo(scroll_.x - notches * step, scroll_.y);
  }
  return 0;
}

// The children, and what the form draws, move with the content.
void FormWindow::ScrollTo(int x, int y) {
  if (!scrolls_) return;
  x = ClampedScroll(x, view_.width, content_.width);
  y = ClampedScroll(y, view_.height, content_.height);
  const int dx = scroll_.x - x, dy = scroll_.y - y;
  if (dx == 0 && dy == 0) return;
  scroll_ = {x, y};
  ::ScrollWindowEx(Handle(), dx, dy, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  if (view_.height < content_.height) SetScrollBar(Handle(), SB_VERT, content_.height, view_.height, y);
  if (view_.width < content_.width) SetScrollBar(Handle(), SB_HORZ, content_.width, view_.width, x);
}

// The control the keyboard has put the focus on comes into view. One the mouse
// clicks, or the window gives the focus back to as it becomes active, leaves
// the view as it is, so that a click lands where it was aimed and a window
// shown anew shows its top.
void FormWindow::ScrollIntoView(HWND window) {
  if (!scrolls_) return;
  for (const auto& child : children_) {
    if (child->window != window) continue;
    const Rect& r = child->rect;
    ScrollTo(ScrolledToShow(r.left, r.width, scroll_.x, view_.width, content_.width),
             ScrolledToShow(r.top, r.height, scroll_.y, view_.height, content_.height));
    return;
  }
}

void FormWindow::CreateChild(Control& control, std::size_t index) {
  auto child = std::make_unique<Child>();
  child->control = &control;
  child->index = index;
  child->designed = ScaledClientRect(form_.Layout(), control.Layout(), dpi_);
  child->rect = child->designed;
  const int height = control.Layout().fontHeight ? control.Layout().fontHeight : form_.Layout().fontHeight;
  child->fontPixels = Scaled(height, dpi_);
  // Windows puts each child below the ones made before it, which keeps the tab
  // order the table's; the drawing and the link clicks follow the table's
  // stacking order (first is bottom-most) themselves.
  switch (control.Layout().kind) {
    case Kind::Label:
    case Kind::Link: CreateLabel(*child); break;
    case Kind::Picture: CreatePicture(*child); break;
    case Kind::Panel: CreatePanel(*child); break;
    case Kind::GroupBox: CreateDrawn(*child, platform::WindowClass{kGroupBoxClass}); break;
    case Kind::ProgressBar: CreateProgressBar(*child); break;
    case Kind::Button: CreateButton(*child); break;
  }
  if (!child->window) throw std::runtime_error(std::string("Не удалось создать элемент ") + control.Name());
  children_.push_back(std::move(child));
}

void FormWindow::CreateLabel(Child& child) {
  if (child.control->Layout().kind == Kind::Link) {
    platform::WindowClass link{kLinkClass};
    link.cursor = ::LoadCursorW(nullptr, platform::SystemResource(IDC_HAND));
    CreateDrawn(child, link);
  } else {
    CreateDrawn(child, platform::WindowClass{kLabelClass});
  }
  if (child.window) FitLabelToText(child);
}

// The picture drawn for the window's DPI, the nearest drawn one stretched to
// the 96-DPI size scaled where the DPI is none of those it was drawn for.
void FormWindow::CreatePicture(Child& child) {
  const ControlLayout& layout = child.control->Layout();
  if (layout.bitmap) {
    int pictureDpi = PictureDpiFor(dpi_);
    child.bitmap.reset(LoadPicture(application_.Instance(), PictureResource(layout.bitmap, pictureDpi)));
    if (!child.bitmap) {
      pictureDpi = kDesignDpi;
      child.bitmap.reset(LoadPicture(application_.Instance(), layout.bitmap));
    }
    BITMAP info;
    if (child.bitmap && ::GetObjectW(child.bitmap.get(), sizeof info, &info)) {
      const SIZE drawn = {info.bmWidth, info.bmHeight};
      const SIZE wanted = {PicturePixels(drawn.cx, pictureDpi, dpi_), PicturePixels(drawn.cy, pictureDpi, dpi_)};
      child.bitmapSize = drawn;
      if (wanted.cx != drawn.cx || wanted.cy != drawn.cy) {
        // A transparent picture's key colour must stay exactly that colour, so it is not blended.
        if (HBITMAP stretched = Stretched(child.bitmap.get(), drawn, wanted, !layout.transparent)) {
          child.bitmap.reset(stretched);
          child.bitmapSize = wanted;
        }
      }
    }
  }
  CreateDrawn(child, platform::WindowClass{kPictureClass});
}

void FormWindow::CreatePanel(Child& child) {
  CreateDrawn(child, platform::WindowClass{kPanelClass});
}

void FormWindow::CreateProgressBar(Child& child) {
  CreateSystemControl(child, PROGRESS_CLASSW, 0);
  if (!child.window) return;
  ::SendMessageW(child.window, PBM_SETRANGE32, 0, child.control->Layout().rangeMax);
  ::SendMessageW(child.window, PBM_SETPOS, static_cast<WPARAM>(child.control->Position()), 0);
}

void FormWindow::CreateButton(Child& child) {
  CreateSystemControl(child, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON);
}

platform::WindowShape FormWindow::ChildShape(const Child& child, DWORD style) const {
  const Control& control = *child.control;
  const ControlLayout& layout = control.Layout();
  platform::WindowShape shape;
  shape.style = WS_CHILD | style | (control.Visible() ? WS_VISIBLE : 0) | (control.Enabled() ? 0 : WS_DISABLED);
  shape.title = control.Text().c_str();
  shape.left = child.rect.left - scroll_.x;
  shape.top = child.rect.top - scroll_.y;
  shape.width = child.rect.width;
  shape.height = child.rect.height;
  shape.parent = Handle();
  shape.menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(layout.id));
  return shape;
}

void FormWindow::CreateDrawn(Child& child, const platform::WindowClass& windowClass) {
  child.drawn = std::make_unique<DrawnControl>(*this, child);
  if (!child.drawn->Create(application_.Instance(), windowClass, ChildShape(child, 0))) return;
  child.window = child.drawn->Handle();
  ::SendMessageW(child.window, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(child)), FALSE);
}

void FormWindow::CreateSystemControl(Child& child, const wchar_t* className, DWORD style) {
  const platform::WindowShape shape = ChildShape(child, style);
  child.window = ::CreateWindowExW(shape.exStyle, className, platform::Wide(shape.title).c_str(), shape.style,
                                   shape.left, shape.top, shape.width, shape.height, shape.parent, shape.menu,
                                   application_.Instance(), nullptr);
  if (!child.window) return;
  ::SendMessageW(child.window, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(child)), FALSE);
}

// A label's rectangle in the table fits its text in the font the window was
// laid out with; where this system's font draws the text larger, the label
// grows so that nothing is cut off.
void FormWindow::FitLabelToText(Child& child) {
  const Rect text = MeasureLabel(child);
  Rect& r = child.rect;
  if (text.width <= r.width && text.height <= r.height) return;
  r.width = std::max(r.width, text.width);
  r.height = std::max(r.height, text.height);
  PlaceChild(child);
}

// A font scaled to another DPI may draw a text relatively wider than at 96 DPI,
// where the design fitted it. A label whose ink then comes nearer a control
// than the design's gap between them (from its ink at 96 DPI), scaled, takes
// the largest font a pixel or more smaller that keeps the gap, down to
// SmallestFittingFont: there, as near as it can come, it keeps that one.
void FormWindow::FitTextsBesideOthers() {
  for (auto& each : children_) each->spaced = SpacedAsDesigned(*each);
  for (auto& each : children_) FitTextBesideOthers(*each);
}

// One label, as it is made and whenever the program gives it a new text.
void FormWindow::FitTextBesideOthers(Child& child) {
  const ControlLayout& layout = child.control->Layout();
  if (layout.kind != Kind::Label && layout.kind != Kind::Link) return;
  const int height = layout.fontHeight ? layout.fontHeight : form_.Layout().fontHeight;
  const int before = child.fontPixels;
  const auto fitIn = [&](int fontPixels) {
    child.fontPixels = fontPixels;
    child.rect = child.designed;
    FitLabelToText(child);
  };
  fitIn(Scaled(height, dpi_));
  if (dpi_ != kDesignDpi && CrowdsAnother(child)) {
    const int step = height < 0 ? 1 : -1;
    const int smallest = SmallestFittingFont(height, dpi_);
    for (int font = ScaledTowardZero(height, dpi_); (font - smallest) * step <= 0; font += step) {
      if (font == child.fontPixels) continue;
      fitIn(font);
      if (!CrowdsAnother(child)) break;
    }
  }
  if (child.fontPixels != before) {
    ::SendMessageW(child.window, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(child)), FALSE);
  }
  PlaceChild(child);
}

// A label's designed place as far as its text puts ink at 96 DPI, in its own
// font and as wide as the layout gives it, to the right and down, scaled:
// what keeps the design's gaps beside it. Any other control's is its place.
Rect FormWindow::SpacedAsDesigned(Child& child) {
  const ControlLayout& layout = child.control->Layout();
  if ((layout.kind != Kind::Label && layout.kind != Kind::Link) || !child.window) return child.designed;
  const int fontPixels = child.fontPixels;
  const Rect rect = child.rect;
  child.fontPixels = layout.fontHeight ? layout.fontHeight : form_.Layout().fontHeight;
  child.rect = Rect{0, 0, layout.rect.width, layout.rect.height};
  const Rect text = MeasureLabel(child);
  child.rect.width = std::max(child.rect.width, text.width);
  child.rect.height = std::max(child.rect.height, text.height);
  const Rect ink = InkedPlace(child, MeasureInk(child));
  child.fontPixels = fontPixels;
  child.rect = rect;
  const Rect& at = child.designed;
  return Rect{at.left, at.top, Scaled(ink.width, dpi_), Scaled(ink.height, dpi_)};
}

// The child's place as far as its text's ink reaches to the right and down,
// where it grows: from its left and top edges, which no font moves.
Rect FormWindow::InkedPlace(const Child& child, const Rect& ink) {
  return Rect{child.rect.left, child.rect.top, ink.left + ink.width - child.rect.left,
              ink.top + ink.height - child.rect.top};
}

// Whether the child's text, as it now draws, comes nearer the place of a
// shown control than the design keeps it (PlacesForGap, KeepsItsGap).
bool FormWindow::CrowdsAnother(Child& child) {
  const Rect ink = InkedPlace(child, MeasureInk(child));
  for (const auto& other : children_) {
    if (other.get() == &child || !other->control->Visible()) continue;
    const DesignedPlaces places = PlacesForGap(child.designed, child.spaced, other->designed, other->spaced);
    if (!KeepsItsGap(places.a, places.b, ink, other->spaced)) return true;
  }
  return false;
}

bool FormWindow::DrawnControl::Create(HINSTANCE instance,
                                      const platform::WindowClass& windowClass,
                                      const platform::WindowShape& shape) {
  return CreateWindowOf(instance, windowClass, shape);
}

LRESULT FormWindow::DrawnControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool link = child_.control->Layout().kind == Kind::Link;
  switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: owner_.PaintChild(child_); return 0;
    // Only a link takes the mouse: a click on a picture, panel, box or label
    // reaches the control below it, as the welcome window's side picture
    // lies over its "Выход".
    case WM_NCHITTEST:
      if (!link) return HTTRANSPARENT;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!link) break;
      pressed_ = true;
      ::SetCapture(Handle());
      return 0;
    case WM_LBUTTONUP:
      if (!link) break;
      return HandleButtonUp(lParam);
    case WM_CAPTURECHANGED: pressed_ = false; break;
    default: break;
  }
  return DefaultHandling(message, wParam, lParam);
}

// As a label's click: the button went down on the link and comes up over it.
LRESULT FormWindow::DrawnControl::HandleButtonUp(LPARAM lParam) {
  const bool wasPressed = pressed_;
  pressed_ = false;
  if (::GetCapture() == Handle()) ::ReleaseCapture();
  const int x = static_cast<short>(LOWORD(lParam));
  const int y = static_cast<short>(HIWORD(lParam));
  const Rect& r = child_.rect;
  if (wasPressed && Contains({0, 0, r.width, r.height}, x, y)) {
    owner_.LinkClicked(child_, Unscaled(r.left + x, owner_.dpi_), Unscaled(r.top + y, owner_.dpi_));
  }
  return 0;
}

void FormWindow::LinkClicked(const Child& link, int x, int y) {
  if (!onLinkClick_ || !link.control->Visible()) return;
  auto handler = onLinkClick_;
  application_.Dispatch([&] { handler(x, y); });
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

void FormWindow::OnActivate(std::function<void()> handler) {
  onActivate_ = std::move(handler);
}

void FormWindow::OnLinkClick(std::function<void(int, int)> handler) {
  onLinkClick_ = std::move(handler);
}

void FormWindow::StartTimer(unsigned milliseconds, std::function<void()> onTick) {
  onTick_ = std::move(onTick);
  timerRunning_ = Handle() && ::SetTimer(Handle(), kTimerId, milliseconds, nullptr) != 0;
}

void FormWindow::StopTimer() {
  timerRunning_ = false;
  if (Handle()) ::KillTimer(Handle(), kTimerId);
}

void FormWindow::Release() {
  if (Handle()) ::PostMessageW(Handle(), platform::kReleaseFormMessage, 0, 0);
}

void FormWindow::Invalidate(const Rect& rect) {
  if (!Handle()) return;
  RECT area = ToRect(rect);
  ::OffsetRect(&area, -scroll_.x, -scroll_.y);
  ::RedrawWindow(Handle(), &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void FormWindow::OnControlChanged(Child& child, Change change) {
  if (!child.window) return;
  const Control& control = *child.control;
  switch (change) {
    case Change::Text: {
      ::SetWindowTextW(child.window, platform::Wide(control.Text()).c_str());
      if (control.Layout().kind == Kind::Label) {
        const Rect before = child.rect;
        child.rect = MeasureLabel(child);
        if (dpi_ != kDesignDpi) {
          // A text the design did not know may come nearer its neighbours than the design's gaps.
          child.spaced = SpacedAsDesigned(child);
          child.rect = child.designed;
          FitTextBesideOthers(child);
          child.rect = MeasureLabel(child);
        }
        if (dpi_ != kDesignDpi || child.rect.width != before.width || child.rect.height != before.height) {
          PlaceChild(child);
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
    case Change::Position: ::SendMessageW(child.window, PBM_SETPOS, static_cast<WPARAM>(control.Position()), 0); break;
  }
}

void FormWindow::OnFormChanged(FormChange change) {
  if (!Handle()) return;
  if (change == FormChange::Visible && !form_.Visible()) {
    ::ShowWindow(Handle(), SW_HIDE);
    return;
  }
  if (change == FormChange::Visible) ::ShowWindow(Handle(), SW_SHOW);
  ::BringWindowToTop(Handle());
  ::SetForegroundWindow(Handle());
}

// The focus goes back to the control that had it, else to the first tab stop.
void FormWindow::RestoreFocus() {
  HWND target = focus_;
  if (!target || !::IsWindow(target) || !::IsWindowVisible(target) || !::IsWindowEnabled(target)) {
    target = ::GetNextDlgTabItem(Handle(), nullptr, FALSE);
  }
  if (target) ::SetFocus(target);
}

LRESULT FormWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: return HandleCommand(wParam, lParam);
    case WM_CLOSE: return HandleClose();
    case WM_SYSCOMMAND: return HandleSysCommand(wParam, lParam);
    case WM_TIMER: return HandleTimer(wParam, lParam);
    case WM_ACTIVATE: return HandleActivate(wParam, lParam);
    case WM_ERASEBKGND: return HandleEraseBackground(reinterpret_cast<HDC>(wParam));
    case WM_VSCROLL: return scrolls_ ? HandleScroll(SB_VERT, wParam) : DefaultHandling(message, wParam, lParam);
    case WM_HSCROLL: return scrolls_ ? HandleScroll(SB_HORZ, wParam) : DefaultHandling(message, wParam, lParam);
    case WM_MOUSEWHEEL: return HandleMouseWheel(wParam, lParam);
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC: return HandleControlColour(reinterpret_cast<HDC>(wParam));
    case platform::kReleaseFormMessage: return HandleRelease();
    case platform::kKeyboardNavigatedMessage: ScrollIntoView(::GetFocus()); return 0;
    case WM_DESTROY: return HandleDestroy();
    default: return DefaultHandling(message, wParam, lParam);
  }
}

// Keyboard navigation (IsDialogMessage) turns Enter into the command IDOK; the
// window presses the focused button instead, so Enter does what Space does.
bool FormWindow::PressFocusedButton() {
  HWND focus = ::GetFocus();
  if (!focus || !::IsChild(Handle(), focus)) return false;
  wchar_t className[16] = {};
  const int length = ::GetClassNameW(focus, className, static_cast<int>(sizeof className / sizeof className[0]));
  const std::optional<std::string> name =
      platform::ExactText(className, length > 0 ? static_cast<std::size_t>(length) : 0);
  if (length <= 0 || !name || !platform::EqualsAsciiNoCase(*name, "Button")) return false;
  ::SendMessageW(focus, BM_CLICK, 0, 0);
  return true;
}

LRESULT FormWindow::HandleCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDOK && lParam == 0 && PressFocusedButton()) return 0;
  const bool clicked = lParam == 0 ? HIWORD(wParam) == 0 : HIWORD(wParam) == BN_CLICKED;
  auto it = commands_.find(LOWORD(wParam));
  if (!clicked || it == commands_.end()) return DefaultHandling(WM_COMMAND, wParam, lParam);
  auto handler = it->second;
  application_.Dispatch(handler);
  return 0;
}

LRESULT FormWindow::HandleClose() {
  if (onClose_) {
    auto handler = onClose_;
    application_.Dispatch(handler);
  } else {
    application_.Dispatch([this] { form_.Hide(); });
  }
  return 0;
}

LRESULT FormWindow::HandleSysCommand(WPARAM wParam, LPARAM lParam) {
  if (onSysCommand_) {
    bool handled = false;
    auto handler = onSysCommand_;
    application_.Dispatch([&] { handled = handler(wParam); });
    if (handled) return 0;
  }
  return DefaultHandling(WM_SYSCOMMAND, wParam, lParam);
}

LRESULT FormWindow::HandleTimer(WPARAM wParam, LPARAM lParam) {
  if (wParam != kTimerId) return DefaultHandling(WM_TIMER, wParam, lParam);
  if (timerRunning_ && onTick_) {
    auto handler = onTick_;
    application_.Dispatch(handler);
  }
  return 0;
}

LRESULT FormWindow::HandleActivate(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    HWND focus = ::GetFocus();
    focus_ = focus && ::IsChild(Handle(), focus) ? focus : nullptr;
    return 0;
  }
  LRESULT result = 0;
  if (::GetNextDlgTabItem(Handle(), nullptr, FALSE)) {
    RestoreFocus();
  } else {
    result = DefaultHandling(WM_ACTIVATE, wParam, lParam);
  }
  if (onActivate_) {
    auto handler = onActivate_;
    application_.Dispatch(handler);
  }
  return result;
}

LRESULT FormWindow::HandleEraseBackground(HDC dc) {
  RECT client;
  ::GetClientRect(Handle(), &client);
  ::FillRect(dc, &client, background_.get());
  return 1;
}

LRESULT FormWindow::HandleControlColour(HDC dc) {
  ::SetBkColor(dc, Colour(form_.Layout().background));
  return reinterpret_cast<LRESULT>(background_.get());
}

LRESULT FormWindow::HandleRelease() {
  DestroyWindow();
  return 0;
}

// The children go with the form's window, right after this.
LRESULT FormWindow::HandleDestroy() {
  application_.RemoveKeyboardNavigation(Handle());
  for (auto& child : children_) child->window = nullptr;
  return DefaultHandling(WM_DESTROY, 0, 0);
}

}  // namespace forms
