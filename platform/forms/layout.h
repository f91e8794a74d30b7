#pragma once

#include <cstddef>
#include <cstdint>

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
// (first is bottom-most) and, among tab stops, the tab order.
struct ControlLayout {
  const char* name;
  Kind kind;
  Rect rect;
  const char* text;                    // caption; empty for pictures and progress bars
  int id;                              // control identifier of the child window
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
};

enum class Frame {
  SingleNoSystemMenu,  // title bar, single border, no system menu, not resizable, minimises
  None,                // no caption, no border
};

enum class Placement {
  Designed,       // window's top-left at `left`, `top`
  DesktopCentre,  // centred on the desktop
};

struct FormLayout {
  const char* className;
  const char* caption;
  Frame frame;
  Placement placement;
  int left, top;  // window position when Placement::Designed
  int clientWidth, clientHeight;
  std::uint32_t background;  // kWhite, kBtnFace or kBtnHighlight
  const char* fontFace;
  int fontHeight;           // negative: character height in pixels
  const char* menuBarItem;  // the one menu-bar command, or nullptr
  int menuBarItemId;
  const ControlLayout* controls;
  std::size_t controlCount;
};

}  // namespace forms
