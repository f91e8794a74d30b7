#include "tests/windows/pictures_win.h"

#include <algorithm>
#include <cstdlib>

#include "platform/forms/picture_win.h"
#include "platform/forms/scaling.h"
#include "platform/win32/wide_text_win.h"
#include "tests/windows/harness_win.h"

namespace wintest {
namespace {

// The banner's line: its 96-DPI rows, and the one drawn in full colour.
constexpr int kLineTop = 84, kLineBottom = 88, kLineFull = 86;

// How far a resampled colour may lie from the 96-DPI art's, per channel.
constexpr int kTolerance = 48;

int Channel(COLORREF c, int shift) {
  return static_cast<int>((c >> shift) & 0xFF);
}

int Distance(COLORREF a, COLORREF b) {
  int most = 0;
  for (int shift : {0, 8, 16}) most = std::max(most, std::abs(Channel(a, shift) - Channel(b, shift)));
  return most;
}

std::string Hex(COLORREF c) {
  char text[16];
  std::snprintf(text, sizeof text, "%02x%02x%02x", Channel(c, 0), Channel(c, 8), Channel(c, 16));
  return text;
}

// A 96-DPI bitmap of the program, read pixel by pixel.
class Art {
 public:
  Art(HMODULE module, int id) {
    bitmap_ = forms::LoadPicture(module, id);
    BITMAP info;
    if (!bitmap_ || !GetObjectW(bitmap_, sizeof info, &info)) return;
    size_ = {info.bmWidth, info.bmHeight};
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Art() {
    if (dc_) {
      SelectObject(dc_, old_);
      DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
  }
  Art(const Art&) = delete;
  Art& operator=(const Art&) = delete;

  bool Loaded() const { return dc_ != nullptr; }
  SIZE Size() const { return size_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // Whether the art changes sharply around (x, y), where a resampled picture
  // may show either side.
  bool AtAnEdge(int x, int y) const {
    const COLORREF centre = At(x, y);
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        const int px = std::clamp<int>(x + dx, 0, size_.cx - 1), py = std::clamp<int>(y + dy, 0, size_.cy - 1);
        if (Distance(At(px, py), centre) > kTolerance / 2) return true;
      }
    }
    return false;
  }

 private:
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
  SIZE size_ = {0, 0};
};

COLORREF ScreenPixel(HWND window, int x, int y) {
  POINT p = {x, y};
  ClientToScreen(window, &p);
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  return c;
}

// Where each row of the table stands in the client area; empty where it is not shown.
std::vector<Rect> ShownRects(HWND window, const forms::FormLayout& layout) {
  std::vector<Rect> rects(layout.controlCount, Rect{0, 0, 0, 0});
  for (std::size_t i = 0; i < layout.controlCount; ++i) {
    HWND child = FindChild(window, layout.controls[i].id);
    if (child && IsWindowVisible(child)) rects[i] = RectInClientOf(child, window);
  }
  return rects;
}

// Whether a shown control after row `index` of the table covers (x, y) of the client.
bool CoveredAbove(const std::vector<Rect>& shown, std::size_t index, int x, int y) {
  for (std::size_t i = index + 1; i < shown.size(); ++i) {
    const Rect& r = shown[i];
    if (x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> PictureProblems(HWND window, const forms::FormLayout& layout, const std::string& exe) {
  std::vector<std::string> problems;
  HMODULE module = LoadLibraryExW(platform::Wide(exe).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return {"cannot read the pictures of " + exe};
  const int dpi = ScreenDpi();
  const SIZE client = ClientSize(window);
  const std::vector<Rect> shown = ShownRects(window, layout);
  for (std::size_t index = 0; index < layout.controlCount; ++index) {
    const forms::ControlLayout& row = layout.controls[index];
    if (row.kind != forms::Kind::Picture || !row.bitmap) continue;
    HWND child = FindChild(window, row.id);
    if (!child || !IsWindowVisible(child)) continue;
    const Art art(module, row.bitmap);
    if (!art.Loaded()) {
      problems.push_back(std::string(row.name) + ": no bitmap " + std::to_string(row.bitmap));
      continue;
    }
    const COLORREF key = art.At(0, art.Size().cy - 1);
    const Rect frame = RectInClientOf(child, window);
    // What of the scaled picture shows: its scaled size from the frame's
    // corner, within the frame and the client area.
    const int right = std::min({frame.left + forms::Scaled(static_cast<int>(art.Size().cx), dpi),
                                frame.left + frame.width, static_cast<int>(client.cx)});
    const int bottom = std::min({frame.top + forms::Scaled(static_cast<int>(art.Size().cy), dpi),
                                 frame.top + frame.height, static_cast<int>(client.cy)});
    const int left = std::max(frame.left, 0), top = std::max(frame.top, 0);
    int compared = 0, uncovered = 0;
    constexpr int kSteps = 12;
    for (int i = 0; i <= kSteps; ++i) {
      for (int j = 0; j <= kSteps; ++j) {
        // Two pixels in from each side, where the last rounded pixel lies.
        const int x = left + 2 + (right - left - 5) * i / kSteps;
        const int y = top + 2 + (bottom - top - 5) * j / kSteps;
        const int artX = forms::Unscaled(x - frame.left, dpi), artY = forms::Unscaled(y - frame.top, dpi);
        if (artX < 0 || artY < 0 || artX >= art.Size().cx || artY >= art.Size().cy) continue;
        if (CoveredAbove(shown, index, x, y)) continue;
        ++uncovered;
        if (art.AtAnEdge(artX, artY) || (row.transparent && art.At(artX, artY) == key)) continue;
        ++compared;
        const COLORREF seen = ScreenPixel(window, x, y), drawn = art.At(artX, artY);
        if (Distance(seen, drawn) > kTolerance) {
          problems.push_back(std::string(row.name) + " at " + std::to_string(x) + "," + std::to_string(y) + " shows " +
                             Hex(seen) + ", its art " + Hex(drawn) + " at " + std::to_string(artX) + "," +
                             std::to_string(artY));
        }
      }
    }
    // A picture that shows only under the texts above it (a mark under a link) is left to the texts' own checks.
    if (uncovered && !compared) problems.push_back(std::string(row.name) + ": no point of it could be compared");
  }
  FreeLibrary(module);
  return problems;
}

std::vector<std::string> BannerLineProblems(HWND window, const forms::FormLayout& layout, int bannerId) {
  std::vector<std::string> problems;
  HWND banner = FindChild(window, bannerId);
  if (!banner || !IsWindowVisible(banner)) return {"no banner shown"};
  const Rect frame = RectInClientOf(banner, window);
  const SIZE client = ClientSize(window);
  const int dpi = ScreenDpi();
  std::size_t bannerIndex = 0;
  for (std::size_t i = 0; i < layout.controlCount; ++i) {
    if (layout.controls[i].id == bannerId) bannerIndex = i;
  }
  const std::vector<Rect> shown = ShownRects(window, layout);
  const int lineTop = frame.top + forms::Scaled(kLineTop, dpi),
            lineBottom = frame.top + forms::Scaled(kLineBottom, dpi);
  const int full = frame.top + forms::Scaled(kLineFull, dpi);
  const int left = std::max(frame.left, 0), right = std::min<int>(frame.left + frame.width, client.cx);
  if (full >= frame.top + frame.height) return {"the banner's line lies below its frame"};
  // The line's colour, a saturated blue to green, and the light art above and below it.
  int sampled = 0;
  for (int x = left + 4; x < right - 4; x += std::max(1, (right - left) / 16)) {
    if (CoveredAbove(shown, bannerIndex, x, full)) continue;
    ++sampled;
    const COLORREF c = ScreenPixel(window, x, full);
    const int red = Channel(c, 0), green = Channel(c, 8), blue = Channel(c, 16);
    if (std::max(green, blue) - red < 60) {
      problems.push_back("at " + std::to_string(x) + "," + std::to_string(full) + " the line is " + Hex(c));
    }
  }
  if (!sampled) problems.push_back("the banner's line is covered everywhere");
  const forms::Rect frame96 = forms::ClientRect(layout, layout.controls[bannerIndex]);
  const int lineTop96 = frame96.top + kLineTop, lineBottom96 = frame96.top + kLineBottom;
  for (std::size_t i = 0; i < layout.controlCount; ++i) {
    const forms::ControlLayout& row = layout.controls[i];
    if (row.kind != forms::Kind::Label && row.kind != forms::Kind::Link) continue;
    HWND child = FindChild(window, row.id);
    const std::string text = child ? Text(child) : "";
    if (!child || !IsWindowVisible(child) || text.empty()) continue;
    // A text the line runs through at 96 DPI, in this system's font, keeps it at every DPI.
    const forms::Rect at96 = forms::ClientRect(layout, row);
    const SIZE extent =
        TextExtent(text, row.fontHeight ? row.fontHeight : layout.fontHeight, row.wordWrap ? at96.width : 0);
    const int bottom96 = at96.top + std::max<int>(at96.height, extent.cy);
    if (at96.top < lineBottom96 && lineTop96 < bottom96) continue;
    const Rect r = RectInClientOf(child, window);
    const bool across = r.left < right && left < r.left + r.width && r.top < lineBottom && lineTop < r.top + r.height;
    if (across) problems.push_back(std::string(row.name) + " " + ToString(r) + " lies across the banner's line");
  }
  return problems;
}

}  // namespace wintest
