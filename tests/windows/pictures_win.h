#pragma once

#include <string>
#include <vector>

#include "platform/forms/layout.h"
#include "platform/win32/windows.h"

namespace wintest {

// What of the pictures of the form `window` (laid out by `layout`, its
// bitmaps in the program `exe`) does not stand on the screen as drawn at the
// screen's DPI: at points spread over each shown picture's scaled size, inside
// its scaled frame and the client area and under no later control, the screen
// shows the 96-DPI bitmap's colour at the point scaled back, within a
// resampling's tolerance. Smooth parts only: points at an edge of the 96-DPI
// art are left out. One line per problem; empty when all is well.
std::vector<std::string> PictureProblems(HWND window, const forms::FormLayout& layout, const std::string& exe);

// The banner's coloured line (rows 84 to 87 of the 96-DPI art) in the shown
// picture `bannerId` of `window`: its colour sampled at its scaled row at
// points across the frame, and no shown text of the window crossing those
// rows within the frame. One line per problem; empty when all is well.
std::vector<std::string> BannerLineProblems(HWND window, const forms::FormLayout& layout, int bannerId);

}  // namespace wintest
