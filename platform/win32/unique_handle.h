#pragma once

#include <utility>

#include "platform/win32/windows.h"

#include <wrl/client.h>

namespace platform {

// Owns one platform handle and closes it on every path out of its scope.
// `Traits` names the handle type, the value an empty owner holds, which values
// are real handles, and how one is closed.
template <class Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;

  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~UniqueHandle() { reset(); }

  bool valid() const { return Traits::IsValid(handle_); }
  explicit operator bool() const { return valid(); }
  Handle get() const { return handle_; }

  // The caller owns the handle from here on.
  [[nodiscard]] Handle release() {
    Handle handle = handle_;
    handle_ = Traits::Invalid();
    return handle;
  }

  // Closes the handle held (unless it is `handle` itself) and holds `handle`.
  // The caller's last error survives the close, so a failed creating call can
  // be reported after its result has been stored here.
  void reset(Handle handle = Traits::Invalid()) {
    if (handle == handle_) return;
    const Handle old = handle_;
    handle_ = handle;
    if (Traits::IsValid(old)) {
      const DWORD error = ::GetLastError();
      Traits::Close(old);
      ::SetLastError(error);
    }
  }

  // For the out-parameter of a creating call; the handle held so far is closed.
  // A call that fails may leave anything there: check its result, and forget()
  // the value when it failed.
  Handle* receive() {
    reset();
    return &handle_;
  }

  // Drops the value held without closing it (what a failed creating call left).
  void forget() { handle_ = Traits::Invalid(); }

 private:
  Handle handle_ = Traits::Invalid();
};

// Handle traits whose empty value is the null handle and which close with `Close`.
template <class H, auto CloseFunction>
struct NullHandleTraits {
  using Handle = H;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { CloseFunction(h); }
};

// Kernel objects: files, processes, threads, events, snapshots. Some creating
// calls fail with NULL, others with INVALID_HANDLE_VALUE; neither is closed.
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::CloseHandle(h); }
};

// A search of FindFirstFileA, which fails with INVALID_HANDLE_VALUE.
struct FindHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::FindClose(h); }
};

inline void CloseKey(HKEY key) {
  ::RegCloseKey(key);
}
inline void DeleteGdiObject(HGDIOBJ object) {
  ::DeleteObject(object);
}
inline void DeleteMemoryDc(HDC dc) {
  ::DeleteDC(dc);
}
inline void DestroyMenuHandle(HMENU menu) {
  ::DestroyMenu(menu);
}
inline void DestroyIconHandle(HICON icon) {
  ::DestroyIcon(icon);
}

// The close of `Traits` as a function object, for owners of handles other
// than UniqueHandle (SharedKeyCache).
template <class Traits>
struct CloseWith {
  void operator()(typename Traits::Handle handle) const { Traits::Close(handle); }
};

// An open registry key.
using KeyHandleTraits = NullHandleTraits<HKEY, CloseKey>;

using UniqueKernelHandle = UniqueHandle<KernelHandleTraits>;
using UniqueFile = UniqueKernelHandle;
using UniqueFind = UniqueHandle<FindHandleTraits>;
using UniqueKey = UniqueHandle<KeyHandleTraits>;
// Fonts, brushes, bitmaps: any GDI object made by the program.
using UniqueFont = UniqueHandle<NullHandleTraits<HFONT, DeleteGdiObject>>;
using UniqueBrush = UniqueHandle<NullHandleTraits<HBRUSH, DeleteGdiObject>>;
using UniqueBitmap = UniqueHandle<NullHandleTraits<HBITMAP, DeleteGdiObject>>;
// A memory device context from CreateCompatibleDC.
using UniqueMemoryDc = UniqueHandle<NullHandleTraits<HDC, DeleteMemoryDc>>;
using UniqueMenu = UniqueHandle<NullHandleTraits<HMENU, DestroyMenuHandle>>;
// An icon the program made or copied (never a shared one from LoadIcon).
using UniqueIcon = UniqueHandle<NullHandleTraits<HICON, DestroyIconHandle>>;

// A COM interface pointer that holds one reference.
template <class Interface>
using ComPtr = Microsoft::WRL::ComPtr<Interface>;

}  // namespace platform
