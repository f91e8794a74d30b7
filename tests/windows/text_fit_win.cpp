#include "tests/windows/text_fit_win.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/forms/scaling.h"
#include "platform/win32/wide_text_win.h"
#include "tests/windows/harness_win.h"

namespace wintest {
namespace {

struct Shown {
  const forms::ControlLayout* row;
  std::string text;
  Rect rect;       // in the window's client area, as it stands
  Rect laidOut;    // the layout's rect, at 96 DPI
  Rect at96;       // where it would stand at 96 DPI with the same text
  Rect ink96;      // where its text's ink would stand there: at96 but for a text
  int fontHeight;  // at 96 DPI
};

forms::Rect Forms(const Rect& r) {
  return {r.left, r.top, r.width, r.height};
}

bool IsText(forms::Kind kind) {
  return kind == forms::Kind::Label || kind == forms::Kind::Link;
}

// A picture read back pixel by pixel: white where nothing is drawn.
class Canvas {
 public:
  Canvas(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<const std::uint32_t*>(bits);
    dc_ = CreateCompatibleDC(nullptr);
    if (dc_ && bitmap_) old_ = SelectObject(dc_, bitmap_);
    RECT all = {0, 0, width_, height_};
    if (old_) FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    if (old_) SelectObject(dc_, old_);
    if (dc_) DeleteDC(dc_);
    if (bitmap_) DeleteObject(bitmap_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // The client area of `window` as the screen shows it.
  explicit Canvas(HWND window) : Canvas(ClientSize(window).cx, ClientSize(window).cy) {
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    HDC screen = GetDC(nullptr);
    if (screen && old_) BitBlt(dc_, 0, 0, width_, height_, screen, origin.x, origin.y, SRCCOPY);
    if (screen) ReleaseDC(nullptr, screen);
    GdiFlush();
  }

  HDC Dc() const { return old_ ? dc_ : nullptr; }

  // The rows and columns of `area` holding ink: pixels clearly darker than
  // the light grounds the windows' texts stand on.
  std::optional<Rect> InkIn(const Rect& area) const {
    if (!bits_) return std::nullopt;
    const int x0 = std::max(area.left, 0), y0 = std::max(area.top, 0);
    const int x1 = std::min(area.left + area.width, width_), y1 = std::min(area.top + area.height, height_);
    int left = x1, right = -1, top = y1, bottom = -1;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const std::uint32_t p = bits_[static_cast<std::size_t>(y) * width_ + x];
        if ((p & 0xFF) + (p >> 8 & 0xFF) + (p >> 16 & 0xFF) >= 3 * 192) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    if (right < 0) return std::nullopt;
    return Rect{left, top, right - left + 1, bottom - top + 1};
  }

 private:
  int width_, height_;
  HBITMAP bitmap_ = nullptr;
  const std::uint32_t* bits_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Where `text` puts ink drawn as the windows draw a label at `place` (96 DPI)
// in the programs' font of `fontHeight`; the place itself when it draws none.
Rect DrawnInk(const std::string& text, int fontHeight, bool wordWrap, const Rect& place) {
  if (text.empty()) return place;
  Canvas canvas(place.width, place.height);
  if (!canvas.Dc()) return place;
  HFONT font = CreateFontW(fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
  HGDIOBJ old = SelectObject(canvas.Dc(), font);
  SetBkMode(canvas.Dc(), TRANSPARENT);
  SetTextColor(canvas.Dc(), RGB(0, 0, 0));
  RECT area = {0, 0, place.width, place.height};
  const std::wstring wide = platform::Wide(text);
  DrawTextW(canvas.Dc(), wide.c_str(), static_cast<int>(wide.size()), &area,
            DT_EXPANDTABS | DT_LEFT | (wordWrap ? DT_WORDBREAK : 0));
  SelectObject(canvas.Dc(), old);
  DeleteObject(font);
  GdiFlush();
  const std::optional<Rect> ink = canvas.InkIn({0, 0, place.width, place.height});
  if (!ink) return place;
  return {place.left + ink->left, place.top + ink->top, ink->width, ink->height};
}

// A place at 96 DPI at the screen's, its edges scaled from where they stand.
forms::Rect ScaledInk(const Rect& at96) {
  const int left = AtDpi(at96.left), top = AtDpi(at96.top);
  return {left, top, AtDpi(at96.left + at96.width) - left, AtDpi(at96.top + at96.height) - top};
}

// `place` as far as `ink` reaches to the right and down: what of a text a
// font moves.
Rect InkedPlace(const Rect& place, const Rect& ink) {
  return {place.left, place.top, ink.left + ink.width - place.left, ink.top + ink.height - place.top};
}

// The places that keep the gap between `a` and `b` at the screen's DPI, given
// their texts' (`aText`, `bText`): the layout's rects where those overlap and
// the rects do not, except at 96 DPI, where the window stands as designed.
forms::DesignedPlaces DesignedFor(const Shown& a, const forms::Rect& aText, const Shown& b, const forms::Rect& bText) {
  if (ScreenDpi() == forms::kDesignDpi) return {aText, bText};
  return forms::PlacesForGap(Forms(AtDpi(a.laidOut)), aText, Forms(AtDpi(b.laidOut)), bText);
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
            {},
            row.fontHeight ? row.fontHeight : layout.fontHeight};
    // A label grows to its text at 96 DPI as at any other: measured in the
    // 96-DPI font, which this system may draw wider than the design's.
    if (IsText(row.kind)) {
      const SIZE text = TextExtent(s.text.empty() ? " " : s.text, s.fontHeight, row.wordWrap ? designed.width : 0);
      if (!row.wordWrap) s.at96.width = std::max<int>(s.at96.width, text.cx);
      s.at96.height = std::max<int>(s.at96.height, text.cy);
    }
    s.ink96 = IsText(row.kind) ? DrawnInk(s.text, s.fontHeight, row.wordWrap, s.at96) : s.at96;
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
  const Canvas screen(window);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      const Shown& a = shown[i];
      const Shown& b = shown[j];
      // Side by side on a line, a text keeps the gap its ink had at 96 DPI
      // from the neighbour's, scaled, as the user sees it on the screen: a
      // font's advance widths may leave more room than its glyphs take.
      if (IsText(a.row->kind) && IsText(b.row->kind) && forms::GapsBetween(Forms(a.at96), Forms(b.at96)).y < 0) {
        const bool aFirst = a.rect.left <= b.rect.left;
        const Shown& left = aFirst ? a : b;
        const Shown& right = aFirst ? b : a;
        // The left text's ink up to where the next text's place on its line
        // begins, the right one's over all its place: ink of the left running
        // into the right one's place counts as the right one's, and so as no gap.
        Rect leftPart = left.rect;
        for (const Shown& next : shown) {
          const bool sharesRows = forms::GapsBetween(Forms(next.rect), Forms(left.rect)).y < 0;
          if (IsText(next.row->kind) && sharesRows && next.rect.left > left.rect.left) {
            leftPart.width = std::min(leftPart.width, next.rect.left - left.rect.left);
          }
        }
        const Rect leftInk = screen.InkIn(leftPart).value_or(left.rect);
        const Rect rightInk = screen.InkIn(right.rect).value_or(right.rect);
        // This suite's scaling of the 96-DPI places and the window's may
        // differ by a pixel, which the left text is given.
        forms::Rect leftDesigned = ScaledInk(left.ink96);
        ++leftDesigned.width;
        const forms::DesignedPlaces places = DesignedFor(left, leftDesigned, right, ScaledInk(right.ink96));
        if (forms::KeepsItsGap(places.a, places.b, Forms(leftInk), Forms(rightInk))) continue;
        problems.push_back(std::string(left.row->name) + "'s ink " + ToString(leftInk) + " comes nearer " +
                           right.row->name + "'s " + ToString(rightInk) + " than at 96 DPI, where they stand at " +
                           ToString(left.ink96) + " and " + ToString(right.ink96));
        continue;
      }
      // Kept apart by at least the gap between them at 96 DPI, scaled: from
      // `a`'s text, its ink to the right and down from its place, as the
      // window keeps it; from `b`, its place. This suite's measure of a text
      // at 96 DPI and the window's may differ by a pixel, which the text is given.
      forms::Rect aDesigned = ScaledInk(InkedPlace(a.at96, a.ink96));
      ++aDesigned.width;
      const forms::DesignedPlaces places = DesignedFor(a, aDesigned, b, Forms(AtDpi(b.at96)));
      Rect aNow = a.rect;
      if (IsText(a.row->kind)) {
        if (const std::optional<Rect> ink = screen.InkIn(a.rect)) aNow = InkedPlace(a.rect, *ink);
      }
      if (forms::KeepsItsGap(places.a, places.b, Forms(aNow), Forms(b.rect))) continue;
      problems.push_back(std::string(a.row->name) + " " + ToString(aNow) + " comes nearer " + b.row->name + " " +
                         ToString(b.rect) + " than at 96 DPI, where they stand at " +
                         ToString(InkedPlace(a.at96, a.ink96)) + " and " + ToString(b.at96));
    }
  }
  return problems;
}

}  // namespace wintest
