#pragma once

#include "platform/win32/windows.h"

namespace forms {

// The picture `resource` of `module` (an RCDATA resource packed as
// forms::UnpackPicture reads it) as a new 24-bit DIB section the caller owns;
// null when the module has no such resource or it is damaged.
HBITMAP LoadPicture(HMODULE module, int resource);

// A new DIB section of `width` x `height` pixels of `bitsPerPixel` (24 or 32)
// the caller owns, its rows bottom-up, or top-down for a negative height;
// `bits` is set to its pixels. Null (and `bits` too) when it cannot be made.
HBITMAP NewDibSection(int width, int height, WORD bitsPerPixel, void** bits);

}  // namespace forms
