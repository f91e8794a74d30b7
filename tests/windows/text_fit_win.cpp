#include "tests/windows/text_fit_win.h"

#include <algorithm>

#include "platform/forms/scaling.h"
#include "tests/windows/harness_win.h"

namespace wintest {
namespace {

struct Shown {
  const forms::ControlLayout* row;
  std::string text;
  Rect rect;       // in the window's client area, as it stands
  Rect laidOut;    // the layout's rect, at 96 DPI
  Rect at96;       // where it would stand at 96 DPI with the same text
  int fontHeight;  // at 96 DPI
};

forms::Rect Forms(const Rect& r) {
  return {r.left, r.top, r.width, r.height};
}

bool IsText(forms::Kind kind) {
  return kind == forms::Kind::Label || kind == forms::Kind::Link;
}

}  // namespace

std::vector<std::string> TextFitProblems(HWND window, const forms::FormLayout& layout) {
  std::vector<Shown> shown;
  for (std::size_t i = 0; i < layout.controlCount; ++i) {
    const forms::ControlLayout& row = layout.controls[i];
    HWND child = FindChild(window, row.id);
    if (!child || !IsWindowVisible(child)) continue;
    const forms::Rect designed = forms::ClientRect(layout, row);
    Shown s{&row,
            Text(child),
            RectInClientOf(child, window),
            {designed.left, designed.top, designed.width, designed.height},
            {designed.left, designed.top, designed.width, designed.height},
            row.fontHeight ? row.fontHeight : layout.fontHeight};
    // A label grows to its text at 96 DPI as at any other: measured in the
    // 96-DPI font, which this system may draw wider than the design's.
    if (IsText(row.kind)) {
      const SIZE text = TextExtent(s.text.empty() ? " " : s.text, s.fontHeight, row.wordWrap ? designed.width : 0);
      if (!row.wordWrap) s.at96.width = std::max<int>(s.at96.width, text.cx);
      s.at96.height = std::max<int>(s.at96.height, text.cy);
    }
    shown.push_back(s);
  }
  std::vector<std::string> problems;
  for (const Shown& s : shown) {
    if (s.text.empty()) continue;
    const std::string name = s.row->name;
    if (IsText(s.row->kind)) {
      const int wrap = s.row->wordWrap ? s.rect.width : 0;
      const SIZE least = TextExtent(s.text, forms::SmallestFittingFont(s.fontHeight, ScreenDpi()), wrap);
      if (least.cx > s.rect.width || least.cy > s.rect.height) {
        problems.push_back(name + " is " + ToString(s.rect) + ", its text needs " + std::to_string(least.cx) + " x " +
                           std::to_string(least.cy));
      }
    } else if (s.row->kind == forms::Kind::Button) {
      // The face inside the button's edges and its focus rectangle.
      const SIZE text = TextExtent(s.text, AtDpi(s.fontHeight));
      if (text.cx + 6 > s.rect.width || text.cy + 6 > s.rect.height) {
        problems.push_back(name + " is " + ToString(s.rect) + ", its caption needs " + std::to_string(text.cx) + " x " +
                           std::to_string(text.cy));
      }
    }
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      const Shown& a = shown[i];
      const Shown& b = shown[j];
      // Kept apart by at least the gap between them at 96 DPI, scaled: that
      // of the layout's rects where the texts there overrun them into each
      // other, except at 96 DPI, where the window stands as designed. This
      // suite's measure of a text at 96 DPI and the window's may differ by a
      // pixel, which the text is given where its measure counts.
      forms::Rect text96 = Forms(AtDpi(a.at96));
      ++text96.width;
      forms::DesignedPlaces places = {text96, Forms(AtDpi(b.at96))};
      if (ScreenDpi() != forms::kDesignDpi) {
        places = forms::PlacesForGap(Forms(AtDpi(a.laidOut)), places.a, Forms(AtDpi(b.laidOut)), places.b);
      }
      if (forms::KeepsItsGap(places.a, places.b, Forms(a.rect), Forms(b.rect))) continue;
      problems.push_back(std::string(a.row->name) + " " + ToString(a.rect) + " comes nearer " + b.row->name + " " +
                         ToString(b.rect) + " than at 96 DPI, where they stand at " + ToString(a.at96) + " and " +
                         ToString(b.at96));
    }
  }
  return problems;
}

}  // namespace wintest
