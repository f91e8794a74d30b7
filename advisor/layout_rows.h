#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/forms/layout.h"
#include "resources/advisor/resource_ids.h"

// The advisor's layout tables are written through these helpers, which name
// the few shapes its windows repeat (one-line texts, marks, advice links).
namespace advisor::rows {

constexpr std::uint32_t kBlack = forms::Rgb(0, 0, 0);
constexpr std::uint32_t kRed = forms::Rgb(255, 0, 0);
constexpr std::uint32_t kGreen = forms::Rgb(0, 128, 0);

// Character heights in pixels of the windows' font and of the headings.
constexpr int kFontHeight = -13;
constexpr int kHeadingHeight = -15;

// One line of text in the window's font: 16 pixels high.
constexpr int kLineHeight = 16;

// What an advice link says, and its width; what a value shows before it is known.
constexpr const char kAdvice[] = "Совет";
constexpr int kAdviceWidth = 35;
constexpr const char kNoData[] = "Нет данных";

// The three pictures a status mark shows.
enum class MarkKind { Good, Bad, Warning };

constexpr int MarkBitmap(MarkKind kind) {
  switch (kind) {
    case MarkKind::Good: return IDB_MARK_GOOD;
    case MarkKind::Bad: return IDB_MARK_BAD;
    case MarkKind::Warning: return IDB_MARK_WARNING;
  }
  return 0;
}

// A text in the window's font and colour, one line high.
constexpr forms::ControlLayout Text(int left, int top, int width, const char* text) {
  return forms::Label({left, top, width, kLineHeight}, text);
}

// A text wrapped at its width.
constexpr forms::ControlLayout WrappedText(forms::Rect rect, const char* text) {
  return forms::Label(rect, text).WordWrap();
}

constexpr forms::ControlLayout Heading(int left, int top, int width, const char* text) {
  return forms::Label({left, top, width, 18}, text).Colour(forms::kBlue).Font(kHeadingHeight);
}

// A 25 x 25 status mark; its 24 x 24 picture has transparent corners.
constexpr forms::ControlLayout Mark(int left, int top, MarkKind kind, bool visible) {
  const forms::ControlLayout row = forms::Picture({left, top, 25, 25}, MarkBitmap(kind)).Transparent();
  return visible ? row : row.Hidden();
}

// An advice link, one line high: hidden until the assessment shows it.
constexpr forms::ControlLayout Link(int left, int top, int width, const char* text, std::uint32_t colour) {
  return forms::Link({left, top, width, kLineHeight}, text).Colour(colour);
}

// A fixed window without caption-bar buttons, centred on the desktop, in
// Tahoma on the button-highlight colour.
template <std::size_t N>
constexpr forms::FormLayout Window(const char* className,
                                   const char* caption,
                                   int clientWidth,
                                   int clientHeight,
                                   const forms::ControlLayout (&controls)[N]) {
  return forms::Window(className, caption, clientWidth, clientHeight)
      .Background(forms::kBtnHighlight)
      .Font("Tahoma", kFontHeight)
      .Controls(controls);
}

}  // namespace advisor::rows
