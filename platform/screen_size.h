#pragma once

namespace platform {

// A screen's width and height in pixels.
struct ScreenSize {
  int width = 0;
  int height = 0;
};

}  // namespace platform
