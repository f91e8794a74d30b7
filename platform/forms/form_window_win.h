#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/form.h"
#include "platform/forms/scrolling.h"
#include "platform/win32/application_win.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/window_impl.h"

namespace forms {

// The real window of a form model. Creates a top-level window of the layout's
// class, owned by the application window, with one child window per layout row
// (control id = the row's id, window text = the control's text), all scaled
// to the screen's DPI (platform/forms/scaling.h), and mirrors
// every later change of the model onto them. A window larger than its
// monitor's work area is cut to it and its client scrolls
// (platform/forms/scrolling.h): scroll bars, the mouse wheel, and the control
// the keyboard focuses brought into view. Labels, pictures and the panel
// are drawn here: a label is transparent, showing the form's background and the
// pictures and panels below it in the stacking order. Every handler runs through
// the application's top-level error handler.
class FormWindow : private platform::WindowImpl {
 public:
  // The window is created hidden, as the model is.
  FormWindow(platform::Win32Application& application, Form& form);
  ~FormWindow() override;
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  // Null once the window has been destroyed.
  using WindowImpl::Handle;

  // A click of the button or menu command with this id.
  void OnCommand(int id, std::function<void()> handler);
  // A request to close the window (WM_CLOSE, Alt+F4). Without a handler the
  // form is hidden.
  void OnClose(std::function<void()> handler);
  // A system command; the handler answers whether it dealt with it, otherwise
  // the system's default action follows.
  void OnSysCommand(std::function<bool(WPARAM command)> handler);
  // The window becoming the active one, every time it does (after a modal
  // message too), once its focus is restored.
  void OnActivate(std::function<void()> handler);
  // A click on a shown link, at (x, y) in the layout's 96-DPI client
  // coordinates, whatever the screen's DPI. Links may overlap, so the program
  // decides which one takes it.
  void OnLinkClick(std::function<void(int x, int y)> handler);

  // One timer per window, ticking every `milliseconds` from now until stopped.
  void StartTimer(unsigned milliseconds, std::function<void()> onTick);
  void StopTimer();

  // Destroys the window once the message being handled has been handled, so
  // that a handler of this window may ask for it.
  void Release();

 private:
  struct Child;

  // A label, link, picture, panel or group box: a window of this layer's own
  // class that the form draws (form_painting_win.cpp).
  class DrawnControl : public platform::WindowImpl {
   public:
    DrawnControl(FormWindow& owner, Child& child) : owner_(owner), child_(child) {}
    bool Create(HINSTANCE instance, const platform::WindowClass& windowClass, const platform::WindowShape& shape);

   private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT HandleButtonUp(LPARAM lParam);

    FormWindow& owner_;
    Child& child_;
    bool pressed_ = false;
  };

  struct Child {
    Control* control;
    std::size_t index;
    Rect rect;           // current rectangle in the form's client coordinates
    Rect designed;       // the layout's rectangle at the window's DPI
    Rect spaced;         // `designed` as far as its text's ink reaches at 96 DPI, scaled: what keeps the design's gaps
    int fontPixels = 0;  // the font's height at the window's DPI (negative: character height)
    HWND window = nullptr;  // null once the form's window is destroyed
    std::unique_ptr<DrawnControl> drawn;
    platform::UniqueBitmap bitmap;
    SIZE bitmapSize = {0, 0};
  };

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT HandleCommand(WPARAM wParam, LPARAM lParam);
  LRESULT HandleClose();
  LRESULT HandleSysCommand(WPARAM wParam, LPARAM lParam);
  LRESULT HandleTimer(WPARAM wParam, LPARAM lParam);
  LRESULT HandleActivate(WPARAM wParam, LPARAM lParam);
  LRESULT HandleEraseBackground(HDC dc);
  LRESULT HandleControlColour(HDC dc);
  LRESULT HandleRelease();
  LRESULT HandleDestroy();
  bool PressFocusedButton();

  void CreateFrame();
  void CreateChild(Control& control, std::size_t index);
  void CreateLabel(Child& child);
  void CreatePicture(Child& child);
  void CreatePanel(Child& child);
  void CreateProgressBar(Child& child);
  void CreateButton(Child& child);
  void CreateDrawn(Child& child, const platform::WindowClass& windowClass);
  void LinkClicked(const Child& link, int x, int y);
  void CreateSystemControl(Child& child, const wchar_t* className, DWORD style);
  platform::WindowShape ChildShape(const Child& child, DWORD style) const;
  void FitLabelToText(Child& child);
  void FitTextsBesideOthers();
  void FitTextBesideOthers(Child& child);
  bool CrowdsAnother(Child& child);
  Rect SpacedAsDesigned(Child& child);
  void FitClientArea();
  void FitWorkArea();
  void KeepOnScreen();
  void PlaceChild(const Child& child);
  LRESULT HandleScroll(int bar, WPARAM wParam);
  LRESULT HandleMouseWheel(WPARAM wParam, LPARAM lParam);
  void ScrollTo(int x, int y);
  void ScrollIntoView(HWND window);
  void OnControlChanged(Child& child, Change change);
  void OnFormChanged(FormChange change);
  void Invalidate(const Rect& rect);
  void RestoreFocus();

  // Drawing (form_painting_win.cpp).
  void PaintChild(Child& child);
  void DrawLayersUnder(HDC dc, const Child& child);
  void DrawControl(HDC dc, const Child& child);
  void DrawGroupBox(HDC dc, const Child& child);
  Rect MeasureLabel(const Child& child);
  Rect MeasureInk(const Child& child);
  static Rect InkedPlace(const Child& child, const Rect& ink);
  HFONT FontFor(const Child& child);
  COLORREF Colour(std::uint32_t colour) const;

  platform::Win32Application& application_;
  Form& form_;
  // The screen's DPI when the window was made: the layout's 96-DPI client
  // size, rects and font heights are scaled by dpi_ / 96 once, as it is made.
  int dpi_;
  HWND focus_ = nullptr;
  // A window larger than its monitor's work area is cut to it and its client
  // scrolls: `content_` is the whole client at the window's DPI, `view_` the
  // part seen, `scroll_` the content's point at the view's top-left corner.
  // Children keep their places in content coordinates (Child::rect).
  bool scrolls_ = false;
  Extent content_ = {0, 0};
  Extent view_ = {0, 0};
  POINT scroll_ = {0, 0};
  int wheelDelta_ = 0;  // the part of a wheel notch not yet scrolled
  platform::UniqueBrush background_;
  std::map<int, platform::UniqueFont> fonts_;
  std::vector<std::unique_ptr<Child>> children_;
  std::map<int, std::function<void()>> commands_;
  std::function<void()> onClose_;
  std::function<bool(WPARAM)> onSysCommand_;
  std::function<void()> onActivate_;
  std::function<void(int, int)> onLinkClick_;
  std::function<void()> onTick_;
  bool timerRunning_ = false;
};

}  // namespace forms
