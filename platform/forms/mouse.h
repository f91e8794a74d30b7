#pragma once

namespace forms {

enum class MouseButton { Left, Right, Middle };

// The keyboard modifiers and mouse buttons held with a mouse event, and whether
// it is the second press of a double-click.
enum ShiftFlag : unsigned {
  ssShift = 0x01,
  ssAlt = 0x02,
  ssCtrl = 0x04,
  ssLeft = 0x08,
  ssRight = 0x10,
  ssMiddle = 0x20,
  ssDouble = 0x40,
};
using ShiftState = unsigned;

}  // namespace forms
