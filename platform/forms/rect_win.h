#pragma once

#include "platform/forms/layout.h"
#include "platform/win32/windows.h"

namespace forms {

// A layout rect as Windows writes one: left, top, right, bottom.
inline RECT ToRect(const Rect& r) {
  return RECT{r.left, r.top, r.left + r.width, r.top + r.height};
}

}  // namespace forms
