#pragma once

#include "platform/win32/windows.h"

namespace platform {

// One of the system's own cursors or icons (IDC_ARROW, IDC_HAND, ...), which
// <windows.h> spells for the ANSI entry points, as the W entry points take it.
inline LPCWSTR SystemResource(LPCSTR id) {
  return MAKEINTRESOURCEW(reinterpret_cast<ULONG_PTR>(id));
}

// A window class of the program's own, registered on first use as a Unicode
// class, so that its windows take and give text in UTF-16 whatever the
// machine's code page. Names and titles here are the program's Windows-1251.
struct WindowClass {
  const char* name;
  UINT style = 0;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;  // the system's arrow unless set
};

// Where and how a window is made: CreateWindowExW's arguments but the class.
struct WindowShape {
  DWORD exStyle = 0;
  DWORD style = 0;
  const char* title = "";
  int left = 0, top = 0, width = 0, height = 0;
  HWND parent = nullptr;  // or HWND_MESSAGE
  HMENU menu = nullptr;   // a child's: its control identifier
};

// The one object that answers for one window. The window is bound to the
// object from WM_NCCREATE until WM_DESTROY, so no message reaches an object
// before it has the handle or after it has let go of it, and the object
// destroys a window that is still there when it goes.
class WindowImpl {
 public:
  WindowImpl(const WindowImpl&) = delete;
  WindowImpl& operator=(const WindowImpl&) = delete;

  // Null before Create succeeds and from the window's WM_DESTROY on.
  HWND Handle() const { return window_; }

  // Destroys the window now; nothing when there is none.
  void DestroyWindow();

 protected:
  WindowImpl() = default;
  // A window still there is destroyed with the messages going to the default
  // handling: a class whose handlers must see its window's end destroys the
  // window in its own destructor.
  virtual ~WindowImpl();

  // Registers `windowClass` in `instance` unless it is there already, and
  // creates a window of it bound to this object; true when it was made.
  bool CreateWindowOf(HINSTANCE instance, const WindowClass& windowClass, const WindowShape& shape);

  // The bound window's messages. WM_DESTROY is the last one; the window is let
  // go of when it has been handled.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
};

}  // namespace platform
