#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/forms/layout.h"
#include "resources/resource_ids.h"

// The advisor's layout tables are written through these helpers alone, so that
// a change of the layout record touches only this file.
namespace advisor::rows {

constexpr std::uint32_t kBlack = forms::Rgb(0, 0, 0);
constexpr std::uint32_t kRed = forms::Rgb(255, 0, 0);
constexpr std::uint32_t kGreen = forms::Rgb(0, 128, 0);

// Character heights in pixels of the windows' font and of the headings.
constexpr int kFontHeight = -13;
constexpr int kHeadingHeight = -15;

// One line of text in the window's font: 16 pixels high.
constexpr int kLineHeight = 16;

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

constexpr forms::ControlLayout Row(const char* name, forms::Kind kind, int id, forms::Rect rect, const char* text) {
  forms::ControlLayout row{};
  row.name = name;
  row.kind = kind;
  row.id = id;
  row.rect = rect;
  row.text = text;
  return row;
}

// A text in the window's font and colour, one line high.
constexpr forms::ControlLayout Text(const char* name, int id, int left, int top, int width, const char* text) {
  return Row(name, forms::Kind::Label, id, {left, top, width, kLineHeight}, text);
}

// A text wrapped at its width.
constexpr forms::ControlLayout WrappedText(const char* name, int id, forms::Rect rect, const char* text) {
  forms::ControlLayout row = Row(name, forms::Kind::Label, id, rect, text);
  row.wordWrap = true;
  return row;
}

constexpr forms::ControlLayout Coloured(forms::ControlLayout row, std::uint32_t colour) {
  row.colour = colour;
  return row;
}

constexpr forms::ControlLayout Heading(const char* name, int id, int left, int top, int width, const char* text) {
  forms::ControlLayout row = Row(name, forms::Kind::Label, id, {left, top, width, 18}, text);
  row.colour = forms::kBlue;
  row.fontHeight = kHeadingHeight;
  return row;
}

constexpr forms::ControlLayout Picture(const char* name, int id, forms::Rect rect, int bitmap) {
  forms::ControlLayout row = Row(name, forms::Kind::Picture, id, rect, "");
  row.bitmap = bitmap;
  return row;
}

// A 25 x 25 status mark; its 24 x 24 picture has transparent corners.
constexpr forms::ControlLayout Mark(const char* name, int id, int left, int top, MarkKind kind, bool visible) {
  forms::ControlLayout row = Picture(name, id, {left, top, 25, 25}, MarkBitmap(kind));
  row.transparent = true;
  row.visible = visible;
  return row;
}

// An advice link: hidden until the assessment shows it.
constexpr forms::ControlLayout
Link(const char* name, int id, int left, int top, int width, const char* text, std::uint32_t colour) {
  forms::ControlLayout row = Row(name, forms::Kind::Link, id, {left, top, width, kLineHeight}, text);
  row.colour = colour;
  row.visible = false;
  return row;
}

constexpr forms::ControlLayout Button(const char* name, int id, forms::Rect rect, const char* text) {
  return Row(name, forms::Kind::Button, id, rect, text);
}

constexpr forms::ControlLayout GroupBox(const char* name, int id, forms::Rect rect, const char* caption) {
  return Row(name, forms::Kind::GroupBox, id, rect, caption);
}

constexpr forms::ControlLayout ProgressBar(const char* name, int id, forms::Rect rect) {
  forms::ControlLayout row = Row(name, forms::Kind::ProgressBar, id, rect, "");
  row.rangeMax = 100;
  return row;
}

// The same control placed inside the group box `box`, at its own rect relative to the box.
constexpr forms::ControlLayout Inside(const char* box, forms::ControlLayout row) {
  row.parent = box;
  return row;
}

// A fixed window without caption-bar buttons, centred on the desktop, in
// Tahoma on the button-highlight colour.
template <std::size_t N>
constexpr forms::FormLayout Window(const char* className,
                                   const char* caption,
                                   int clientWidth,
                                   int clientHeight,
                                   const forms::ControlLayout (&controls)[N]) {
  forms::FormLayout form{};
  form.className = className;
  form.caption = caption;
  form.frame = forms::Frame::SingleNoSystemMenu;
  form.placement = forms::Placement::DesktopCentre;
  form.clientWidth = clientWidth;
  form.clientHeight = clientHeight;
  form.background = forms::kBtnHighlight;
  form.fontFace = "Tahoma";
  form.fontHeight = kFontHeight;
  form.menuBarItem = nullptr;
  form.controls = controls;
  form.controlCount = N;
  return form;
}

}  // namespace advisor::rows
