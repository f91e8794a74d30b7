#pragma once

#include <string>
#include <vector>

#include "platform/forms/layout.h"
#include "platform/win32/windows.h"

namespace wintest {

// What of the form `window`, laid out by `layout`, does not fit at the
// screen's DPI, measured with the real fonts (Tahoma at the scaled height, or
// smaller down to forms::SmallestFittingFont, which a label may take to stay
// clear of its neighbours): a shown text larger than its control, a button's
// caption wider than its face, and two shown controls nearer each other than,
// at 96 DPI with the texts they show, the gap between them, scaled. Between
// two texts on one line the gap is the ink's: the window's pixels on the
// screen against the texts drawn at 96 DPI here, so the window must stand in
// view, whole and painted. One line per problem; empty when all is well.
std::vector<std::string> TextFitProblems(HWND window, const forms::FormLayout& layout);

}  // namespace wintest
