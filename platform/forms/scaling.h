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

// The pixels between `a` and `b` across (x) and down (y); negative along a
// direction in which they share columns (x) or rows (y).
struct Gaps {
  int x, y;
};
constexpr Gaps GapsBetween(const Rect& a, const Rect& b) {
  const int right = b.left - (a.left + a.width), left = a.left - (b.left + b.width);
  const int below = b.top - (a.top + a.height), above = a.top - (b.top + b.height);
  return Gaps{right > left ? right : left, below > above ? below : above};
}

// Whether a text standing at `text` keeps clear of a control at `other`,
// their designed places at the same DPI being `textDesigned` and
// `otherDesigned`: beside a control it shares rows with, at least the gap
// between the designed places, along the line the text grows in; from any other
// control it was apart from, apart. Controls designed to overlap keep clear
// whatever they do.
constexpr bool KeepsItsGap(const Rect& textDesigned, const Rect& otherDesigned, const Rect& text, const Rect& other) {
  const Gaps designed = GapsBetween(textDesigned, otherDesigned);
  const Gaps now = GapsBetween(text, other);
  if (designed.x < 0 && designed.y < 0) return true;
  if (designed.y < 0) return now.x >= designed.x;
  return now.x >= 0 || now.y >= 0;
}

// Two controls' places in the design, for the gap between them: the places
// their texts take at 96 DPI, scaled (`aText`, `bText`), except where those
// overlap while the layout's own rects (`aLaidOut`, `bLaidOut`) keep apart:
// the design meant that gap, and a text this system draws larger than the
// design's font, as a wrapped text that takes a line more, must still keep it.
struct DesignedPlaces {
  Rect a, b;
};
constexpr DesignedPlaces PlacesForGap(const Rect& aLaidOut,
                                      const Rect& aText,
                                      const Rect& bLaidOut,
                                      const Rect& bText) {
  const Gaps texts = GapsBetween(aText, bText);
  const Gaps laidOut = GapsBetween(aLaidOut, bLaidOut);
  if (texts.x < 0 && texts.y < 0 && (laidOut.x >= 0 || laidOut.y >= 0)) return DesignedPlaces{aLaidOut, bLaidOut};
  return DesignedPlaces{aText, bText};
}

// The fonts a text may take at `dpi` to keep its gaps, for a font `height`
// designed at 96 DPI (negative: character height): from the scaled height
// rounded down to this one, an eighth smaller, which still reads as the
// screen's size and not the 96-DPI one.
constexpr int SmallestFittingFont(int height, int dpi) {
  return static_cast<int>(static_cast<long long>(height) * dpi * 7 / (kDesignDpi * 8));
}

// The screen DPIs the programs' pictures are drawn for: 100, 125, 150 and
// 200 %. The one drawn for kPictureDpis[i] has the resource identifier of the
// 96-DPI one plus i * kPictureResourceStep.
constexpr int kPictureDpis[] = {96, 120, 144, 192};
constexpr int kPictureResourceStep = 1000;

// The DPI of the drawn picture nearest `dpi`, the one scaled least to fit it;
// of two as near, the larger, as a picture shrunk keeps its detail.
constexpr int PictureDpiFor(int dpi) {
  int best = kPictureDpis[0];
  for (int each : kPictureDpis) {
    const int distance = each > dpi ? each - dpi : dpi - each;
    const int bestDistance = best > dpi ? best - dpi : dpi - best;
    if (distance <= bestDistance) best = each;
  }
  return best;
}

// The resource of `bitmap` (a 96-DPI picture's identifier) drawn for `pictureDpi`, one of kPictureDpis.
constexpr int PictureResource(int bitmap, int pictureDpi) {
  for (int i = 0; i < static_cast<int>(sizeof kPictureDpis / sizeof kPictureDpis[0]); ++i) {
    if (kPictureDpis[i] == pictureDpi) return bitmap + i * kPictureResourceStep;
  }
  return bitmap;
}

// The pixels a picture `drawnPixels` wide as drawn for `pictureDpi` covers on a
// screen of `dpi`: its 96-DPI size scaled, as the frame it stands in is.
constexpr int PicturePixels(int drawnPixels, int pictureDpi, int dpi) {
  return Scaled(Unscaled(drawnPixels, pictureDpi), dpi);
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
