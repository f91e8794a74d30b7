#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace forms {

// A link is a label with a hand-shaped pointer that takes clicks; a group box
// is a framed, captioned area whose controls are placed relative to it.
enum class Kind { Label, Picture, Panel, ProgressBar, Button, GroupBox, Link };

// Left, top, width, height in client pixels of the parent window.
struct Rect {
  int left, top, width, height;
};

// RGB colour as 0x00BBGGRR, the platform's COLORREF order.
constexpr std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) {
  return r | (g << 8) | (b << 16);
}
constexpr std::uint32_t kWindowText = 0xFF000000;    // the system's window-text colour
constexpr std::uint32_t kBtnFace = 0xFF000001;       // the system's button-face colour
constexpr std::uint32_t kBtnHighlight = 0xFF000002;  // the system's button-highlight colour
constexpr std::uint32_t kWhite = Rgb(255, 255, 255);
constexpr std::uint32_t kBlue = Rgb(0, 0, 255);

// One row of a window's layout table. The table's order is the stacking order
// (first is bottom-most) and, among tab stops, the tab order. Rows are written
// with the functions below, one per kind, and the modifiers for what differs
// from that kind's default:
//   Label({8, 8, 297, 25}, "...").Font(-15).Colour(kBlue).WordWrap()
// A window's list of controls (form.h) gives each row its name and id.
struct ControlLayout {
  const char* name = "";
  Kind kind = Kind::Label;
  Rect rect = {0, 0, 0, 0};
  const char* text = "";               // caption; empty for pictures and progress bars
  int id = 0;                          // control identifier of the child window
  int fontHeight = 0;                  // 0: the window's font
  std::uint32_t colour = kWindowText;  // text colour
  bool visible = true;
  bool enabled = true;
  bool wordWrap = false;  // labels: wrap at the width and grow in height
  int bitmap = 0;         // pictures: bitmap resource
  int rangeMax = 100;     // progress bars: 0 .. rangeMax
  // The group box (by name, earlier in the table) the control sits in; its
  // rect is then relative to the box's top-left corner. Null: the window.
  const char* parent = nullptr;
  bool transparent = false;  // pictures: the bitmap's bottom-left colour shows what lies below

  // The control called `controlName`, with child-window identifier `controlId`.
  constexpr ControlLayout Named(const char* controlName, int controlId) const {
    ControlLayout row = *this;
    row.name = controlName;
    row.id = controlId;
    return row;
  }
  constexpr ControlLayout Font(int height) const {
    ControlLayout row = *this;
    row.fontHeight = height;
    return row;
  }
  constexpr ControlLayout Colour(std::uint32_t textColour) const {
    ControlLayout row = *this;
    row.colour = textColour;
    return row;
  }
  constexpr ControlLayout WordWrap() const {
    ControlLayout row = *this;
    row.wordWrap = true;
    return row;
  }
  constexpr ControlLayout Hidden() const {
    ControlLayout row = *this;
    row.visible = false;
    return row;
  }
  constexpr ControlLayout Disabled() const {
    ControlLayout row = *this;
    row.enabled = false;
    return row;
  }
  constexpr ControlLayout Range(int max) const {
    ControlLayout row = *this;
    row.rangeMax = max;
    return row;
  }
  // Placed in the group box `box` (by name, earlier in the table).
  constexpr ControlLayout In(const char* box) const {
    ControlLayout row = *this;
    row.parent = box;
    return row;
  }
  constexpr ControlLayout Transparent() const {
    ControlLayout row = *this;
    row.transparent = true;
    return row;
  }
};

namespace detail {
constexpr ControlLayout Row(Kind kind, Rect rect, const char* text) {
  ControlLayout row;
  row.kind = kind;
  row.rect = rect;
  row.text = text;
  return row;
}
}  // namespace detail

// A transparent text: the form's background and the pictures and panels below show through.
constexpr ControlLayout Label(Rect rect, const char* text) {
  return detail::Row(Kind::Label, rect, text);
}
// A bitmap resource drawn from the top-left corner, at the window's DPI as at 96.
constexpr ControlLayout Picture(Rect rect, int bitmap) {
  ControlLayout row = detail::Row(Kind::Picture, rect, "");
  row.bitmap = bitmap;
  return row;
}
// A raised panel with its caption centred.
constexpr ControlLayout Panel(Rect rect, const char* caption) {
  return detail::Row(Kind::Panel, rect, caption);
}
constexpr ControlLayout ProgressBar(Rect rect) {
  return detail::Row(Kind::ProgressBar, rect, "");
}
constexpr ControlLayout Button(Rect rect, const char* caption) {
  return detail::Row(Kind::Button, rect, caption);
}
// A text with a hand-shaped pointer that answers a click; hidden until shown.
constexpr ControlLayout Link(Rect rect, const char* text) {
  ControlLayout row = detail::Row(Kind::Link, rect, text);
  row.visible = false;
  return row;
}
// A framed area with its caption; controls placed In() it are positioned relative to it.
constexpr ControlLayout GroupBox(Rect rect, const char* caption) {
  return detail::Row(Kind::GroupBox, rect, caption);
}

// Whether (x, y) lies in `r`: its left and top edges are in, its right and bottom edges out.
constexpr bool Contains(const Rect& r, int x, int y) {
  return x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
}

// Whether `a` and `b` share at least one pixel.
constexpr bool Overlap(const Rect& a, const Rect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
}

// The position of the control called `name` in `table`. Used as a constant
// (a template argument, a static_assert), a name the table lacks stops the build.
template <std::size_t N>
constexpr std::size_t IndexOf(const ControlLayout (&table)[N], std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (std::string_view(table[i].name) == name) return i;
  }
  throw std::logic_error("the layout table has no control of that name");
}

// Whether every control placed In() a group box names a box earlier in
// `table`. In a static_assert, a misspelt box name stops the build.
template <std::size_t N>
constexpr bool BoxesPrecedeTheirControls(const ControlLayout (&table)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (!table[i].parent) continue;
    bool found = false;
    for (std::size_t j = 0; j < i && !found; ++j) {
      found = table[j].kind == Kind::GroupBox && std::string_view(table[j].name) == table[i].parent;
    }
    if (!found) return false;
  }
  return true;
}

enum class Frame {
  SingleNoSystemMenu,  // title bar, single border, no system menu, not resizable, minimises
  None,                // no caption, no border
};

enum class Placement {
  Designed,       // window's top-left at `left`, `top`
  DesktopCentre,  // centred on the desktop
};

// A window's layout, written as
//   Window("TForm1", "Caption", 312, 318).At(551, 197).Background(kWhite).Font("Tahoma", -11).Controls(kControls)
struct FormLayout {
  const char* className = "";
  const char* caption = "";
  Frame frame = Frame::SingleNoSystemMenu;
  Placement placement = Placement::DesktopCentre;
  int left = 0, top = 0;  // window position when Placement::Designed
  int clientWidth = 0, clientHeight = 0;
  std::uint32_t background = kBtnFace;  // kWhite, kBtnFace or kBtnHighlight
  const char* fontFace = "Tahoma";
  int fontHeight = -11;               // negative: character height in pixels
  const char* menuBarItem = nullptr;  // the one menu-bar command, or nullptr
  int menuBarItemId = 0;
  const ControlLayout* controls = nullptr;
  std::size_t controlCount = 0;

  constexpr FormLayout Borderless() const {
    FormLayout form = *this;
    form.frame = Frame::None;
    return form;
  }
  // Placed as designed rather than centred on the desktop.
  constexpr FormLayout At(int windowLeft, int windowTop) const {
    FormLayout form = *this;
    form.placement = Placement::Designed;
    form.left = windowLeft;
    form.top = windowTop;
    return form;
  }
  constexpr FormLayout Background(std::uint32_t colour) const {
    FormLayout form = *this;
    form.background = colour;
    return form;
  }
  constexpr FormLayout Font(const char* face, int height) const {
    FormLayout form = *this;
    form.fontFace = face;
    form.fontHeight = height;
    return form;
  }
  constexpr FormLayout MenuBar(const char* item, int id) const {
    FormLayout form = *this;
    form.menuBarItem = item;
    form.menuBarItemId = id;
    return form;
  }
  template <std::size_t N>
  constexpr FormLayout Controls(const ControlLayout (&table)[N]) const {
    FormLayout form = *this;
    form.controls = table;
    form.controlCount = N;
    return form;
  }
};

// The rect of `row` in the window's client coordinates: a control in a group
// box is placed relative to the box's top-left corner.
constexpr Rect ClientRect(const FormLayout& form, const ControlLayout& row) {
  Rect rect = row.rect;
  if (!row.parent) return rect;
  for (std::size_t i = 0; i < form.controlCount; ++i) {
    const ControlLayout& box = form.controls[i];
    if (std::string_view(box.name) != row.parent) continue;
    const Rect outer = ClientRect(form, box);
    rect.left += outer.left;
    rect.top += outer.top;
    break;
  }
  return rect;
}

// A window with a single border and no system menu, centred on the desktop, in
// the button-face colour and Tahoma 8 pt, until modifiers say otherwise.
constexpr FormLayout Window(const char* className, const char* caption, int clientWidth, int clientHeight) {
  FormLayout form;
  form.className = className;
  form.caption = caption;
  form.clientWidth = clientWidth;
  form.clientHeight = clientHeight;
  return form;
}

}  // namespace forms
