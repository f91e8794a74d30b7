#pragma once

#include <string_view>

#include "platform/forms/layout.h"

namespace forms {

// The screen resolution the layout tables are written for, in dots per inch.
constexpr int kDesignDpi = 96;

// `value` designed at 96 DPI, in pixels at `dpi`: value * dpi / 96 rounded to
// the nearest whole pixel, a half away from zero, as Windows' MulDiv rounds, so
// that a negative font height grows as its positive size would.
constexpr int Scaled(int value, int dpi) {
  const long long product = static_cast<long long>(value) * dpi;
  const long long half = kDesignDpi / 2;
  return static_cast<int>(product >= 0 ? (product + half) / kDesignDpi : -((-product + half) / kDesignDpi));
}

// `value` at `dpi` with the fraction dropped: where the rounded font would
// draw a text too wide for its place, the one a pixel smaller.
constexpr int ScaledTowardZero(int value, int dpi) {
  return static_cast<int>(static_cast<long long>(value) * dpi / kDesignDpi);
}

// Each of the rect's four numbers scaled on its own, as a form designer
// scales a control's position and size: controls of equal size stay equal.
constexpr Rect Scaled(const Rect& r, int dpi) {
  return Rect{Scaled(r.left, dpi), Scaled(r.top, dpi), Scaled(r.width, dpi), Scaled(r.height, dpi)};
}

// A point in the window's pixels at `dpi` as a point of the 96-DPI layout.
constexpr int Unscaled(int pixels, int dpi) {
  const long long product = static_cast<long long>(pixels) * kDesignDpi;
  const long long half = dpi / 2;
  return static_cast<int>(product >= 0 ? (product + half) / dpi : -((-product + half) / dpi));
}

// The rect of `row` in the window's client pixels at `dpi`: a control in a
// group box sits at its own scaled offset from the box's scaled corner.
constexpr Rect ScaledClientRect(const FormLayout& form, const ControlLayout& row, int dpi) {
  Rect rect = Scaled(row.rect, dpi);
  if (!row.parent) return rect;
  for (std::size_t i = 0; i < form.controlCount; ++i) {
    const ControlLayout& box = form.controls[i];
    if (std::string_view(box.name) != row.parent) continue;
    const Rect outer = ScaledClientRect(form, box, dpi);
    rect.left += outer.left;
    rect.top += outer.top;
    break;
  }
  return rect;
}

// `window` moved as little as it takes to lie inside `area`. One larger than
// the area keeps its top-left corner, with the caption, inside it.
constexpr Rect KeptInside(const Rect& window, const Rect& area) {
  Rect moved = window;
  if (moved.left + moved.width > area.left + area.width) moved.left = area.left + area.width - moved.width;
  if (moved.top + moved.height > area.top + area.height) moved.top = area.top + area.height - moved.height;
  if (moved.left < area.left) moved.left = area.left;
  if (moved.top < area.top) moved.top = area.top;
  return moved;
}

}  // namespace forms
