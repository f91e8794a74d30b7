#pragma once

#include "platform/win32/windows.h"

namespace forms {

// The picture `resource` of `module` (an RCDATA resource packed as
// forms::UnpackPicture reads it) as a new 24-bit DIB section the caller owns;
// null when the module has no such resource or it is damaged.
HBITMAP LoadPicture(HMODULE module, int resource);

}  // namespace forms
