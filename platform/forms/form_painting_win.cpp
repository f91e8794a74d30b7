#include "platform/forms/form_window_win.h"

#include <algorithm>
#include <cstdint>

#include "platform/forms/picture_win.h"
#include "platform/forms/rect_win.h"
#include "platform/forms/scaling.h"
#include "platform/win32/scoped_gdi.h"
#include "platform/win32/wide_text_win.h"

namespace forms {
namespace {

using platform::ScopedSelectObject;

// A label's text is drawn and measured with these flags: tabs expanded, left
// aligned, and broken between words only when the label wraps (otherwise one
// line per line break).
UINT LabelFlags(const ControlLayout& layout) {
  return DT_EXPANDTABS | DT_LEFT | (layout.wordWrap ? DT_WORDBREAK : 0);
}

// Draws or measures the program's Windows-1251 `text` as the characters it stands for.
void DrawText1251(HDC dc, const std::string& text, RECT& area, UINT flags) {
  const std::wstring wide = platform::Wide(text);
  ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &area, flags);
}

}  // namespace

COLORREF FormWindow::Colour(std::uint32_t colour) const {
  if (colour == kWindowText) return ::GetSysColor(COLOR_WINDOWTEXT);
  if (colour == kBtnFace) return ::GetSysColor(COLOR_BTNFACE);
  if (colour == kBtnHighlight) return ::GetSysColor(COLOR_BTNHIGHLIGHT);
  return static_cast<COLORREF>(colour);
}

HFONT FormWindow::FontFor(const Child& child) {
  platform::UniqueFont& font = fonts_[child.fontPixels];
  if (!font) {
    font.reset(::CreateFontW(child.fontPixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             platform::Wide(form_.Layout().fontFace).c_str()));
  }
  return font.get();
}

// A label keeps its place; without word wrap it takes its text's width and
// height, with word wrap it keeps its width and takes the wrapped height.
Rect FormWindow::MeasureLabel(const Child& child) {
  const ControlLayout& layout = child.control->Layout();
  // An empty label is measured as one space, so that it keeps the height of a
  // line rather than shrinking to nothing.
  std::string text = child.control->Text();
  if (text.empty()) text = " ";
  RECT bounds = {0, 0, layout.wordWrap ? child.rect.width : 0, 0};
  {
    platform::ScopedGetDc dc(child.window);
    ScopedSelectObject font(dc.get(), FontFor(child));
    DrawText1251(dc.get(), text, bounds, LabelFlags(layout) | DT_CALCRECT);
  }
  Rect result = child.rect;
  if (!layout.wordWrap) result.width = bounds.right - bounds.left;
  result.height = bounds.bottom - bounds.top;
  return result;
}

// The part of the label's rectangle its text darkens, drawn off screen in its
// font as on the screen: a font's advance widths may leave more room than its
// glyphs take, and what the user sees apart is the ink. The whole rectangle
// where the text draws nothing.
Rect FormWindow::MeasureInk(const Child& child) {
  const Rect& r = child.rect;
  const std::string& text = child.control->Text();
  if (text.empty() || r.width <= 0 || r.height <= 0) return r;
  void* bits = nullptr;
  platform::UniqueBitmap canvas(NewDibSection(r.width, -r.height, 32, &bits));  // top-down
  platform::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  if (!canvas || !bits || !dc) return r;
  {
    ScopedSelectObject picture(dc.get(), canvas.get());
    ScopedSelectObject font(dc.get(), FontFor(child));
    RECT area = {0, 0, r.width, r.height};
    ::FillRect(dc.get(), &area, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SetBkMode(dc.get(), TRANSPARENT);
    ::SetTextColor(dc.get(), RGB(0, 0, 0));
    DrawText1251(dc.get(), text, area, LabelFlags(child.control->Layout()));
    ::GdiFlush();
  }
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  int left = r.width, right = -1, top = r.height, bottom = -1;
  for (int y = 0; y < r.height; ++y) {
    for (int x = 0; x < r.width; ++x) {
      if ((pixels[static_cast<std::size_t>(y) * r.width + x] & 0xFFFFFF) == 0xFFFFFF) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return r;
  return Rect{r.left + left, r.top + top, right - left + 1, bottom - top + 1};
}

// Drawn off screen and copied in one go, so a label over the banner does not flicker.
void FormWindow::PaintChild(Child& child) {
  platform::ScopedPaint paint(child.window);
  const HDC dc = paint.get();
  const Rect& r = child.rect;
  // Siblings later in the stacking order draw their own part of the area.
  for (std::size_t i = child.index + 1; i < children_.size(); ++i) {
    const Child& above = *children_[i];
    if (!above.window || !above.control->Visible() || !Overlap(above.rect, r)) continue;
    ::ExcludeClipRect(dc, above.rect.left - r.left, above.rect.top - r.top, above.rect.left + above.rect.width - r.left,
                      above.rect.top + above.rect.height - r.top);
  }
  platform::UniqueMemoryDc surface(::CreateCompatibleDC(dc));
  platform::UniqueBitmap pixels(::CreateCompatibleBitmap(dc, r.width, r.height));
  if (surface && pixels) {
    ScopedSelectObject target(surface.get(), pixels.get());
    // The surface uses the form's client coordinates.
    ::SetViewportOrgEx(surface.get(), -r.left, -r.top, nullptr);
    DrawLayersUnder(surface.get(), child);
    DrawControl(surface.get(), child);
    ::SetViewportOrgEx(surface.get(), 0, 0, nullptr);
    ::BitBlt(dc, 0, 0, r.width, r.height, surface.get(), 0, 0, SRCCOPY);
  }
}

void FormWindow::DrawLayersUnder(HDC dc, const Child& child) {
  const RECT area = ToRect(child.rect);
  ::FillRect(dc, &area, background_.get());
  for (std::size_t i = 0; i < child.index; ++i) {
    const Child& below = *children_[i];
    const Kind kind = below.control->Layout().kind;
    if (kind != Kind::Picture && kind != Kind::Panel && kind != Kind::GroupBox) continue;
    if (!below.control->Visible() || !Overlap(below.rect, child.rect)) continue;
    DrawControl(dc, below);
  }
}

void FormWindow::DrawControl(HDC dc, const Child& child) {
  const ControlLayout& layout = child.control->Layout();
  RECT area = ToRect(child.rect);
  platform::ScopedSaveDc state(dc);
  ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  switch (layout.kind) {
    case Kind::Picture: {
      // From the frame's top-left corner, as drawn for the window's DPI; what
      // the bitmap does not cover shows what lies below.
      if (!child.bitmap) break;
      platform::UniqueMemoryDc source(::CreateCompatibleDC(dc));
      if (!source) break;
      ScopedSelectObject picture(source.get(), child.bitmap.get());
      const SIZE size = child.bitmapSize;
      if (layout.transparent) {
        const COLORREF key = ::GetPixel(source.get(), 0, size.cy - 1);
        ::TransparentBlt(dc, area.left, area.top, size.cx, size.cy, source.get(), 0, 0, size.cx, size.cy, key);
      } else {
        ::BitBlt(dc, area.left, area.top, size.cx, size.cy, source.get(), 0, 0, SRCCOPY);
      }
      break;
    }
    case Kind::Label:
    case Kind::Link: {
      ScopedSelectObject font(dc, FontFor(child));
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, Colour(layout.colour));
      DrawText1251(dc, child.control->Text(), area, LabelFlags(layout));
      break;
    }
    case Kind::GroupBox: DrawGroupBox(dc, child); break;
    case Kind::Panel: {
      ::FillRect(dc, &area, ::GetSysColorBrush(COLOR_BTNFACE));
      ::DrawEdge(dc, &area, BDR_RAISEDINNER, BF_RECT);
      ::InflateRect(&area, -1, -1);
      ScopedSelectObject font(dc, FontFor(child));
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, Colour(layout.colour));
      DrawText1251(dc, child.control->Text(), area, DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER | DT_CENTER);
      break;
    }
    case Kind::ProgressBar:
    case Kind::Button: break;
  }
}

// An etched frame whose top line runs through the middle of the caption, which
// stands on the form's background at the box's left; the inside is not filled,
// so that what lies below shows.
void FormWindow::DrawGroupBox(HDC dc, const Child& child) {
  const ControlLayout& layout = child.control->Layout();
  const RECT area = ToRect(child.rect);
  ScopedSelectObject font(dc, FontFor(child));
  TEXTMETRICW metrics = {};
  ::GetTextMetricsW(dc, &metrics);
  RECT frame = area;
  frame.top += metrics.tmHeight / 2;
  ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  const std::string& text = child.control->Text();
  if (text.empty()) return;
  const int indent = Scaled(8, dpi_);
  RECT caption = {area.left + indent, area.top, area.left + indent, area.top + metrics.tmHeight};
  DrawText1251(dc, text, caption, DT_SINGLELINE | DT_CALCRECT);
  caption.left -= 2;
  caption.right = std::min<LONG>(caption.right + 2, area.right - indent);
  ::FillRect(dc, &caption, background_.get());
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, Colour(layout.colour));
  caption.left += 2;
  DrawText1251(dc, text, caption, DT_SINGLELINE | DT_END_ELLIPSIS);
}

}  // namespace forms
