#pragma once

namespace forms {

// A size in pixels.
struct Extent {
  int width, height;
};

// How a window whose client holds `content` pixels stands in a work area:
// the client size it takes and which scroll bars it shows. A window that fits
// shows none and keeps its size.
struct ScrollFit {
  bool vertical = false, horizontal = false;
  Extent client = {0, 0};  // the client area, the scroll bars' strips included
  Extent view = {0, 0};    // the part of the content seen at a time
};

// A window whose frame around the client takes `frame` pixels (borders, caption,
// menu bar), in a work area of `area`, with scroll bars `bars` thick (the
// vertical one's width, the horizontal one's height): each direction in which
// the frame does not fit the area is cut to it and scrolls; a window cut in
// one direction gives up a scroll bar's room in the other, which then widens
// by it where the area has room, else scrolls too.
constexpr ScrollFit FitToArea(Extent content, Extent frame, Extent area, Extent bars) {
  ScrollFit fit;
  const int roomX = area.width - frame.width, roomY = area.height - frame.height;
  fit.vertical = content.height > roomY;
  fit.horizontal = content.width > roomX - (fit.vertical ? bars.width : 0);
  fit.vertical = content.height > roomY - (fit.horizontal ? bars.height : 0);
  fit.horizontal = content.width > roomX - (fit.vertical ? bars.width : 0);
  const int wantX = content.width + (fit.vertical ? bars.width : 0);
  const int wantY = content.height + (fit.horizontal ? bars.height : 0);
  fit.client = {wantX < roomX ? wantX : roomX, wantY < roomY ? wantY : roomY};
  fit.view = {fit.client.width - (fit.vertical ? bars.width : 0),
              fit.client.height - (fit.horizontal ? bars.height : 0)};
  return fit;
}

// `position` kept between the content's start and the last position at which
// a `view` long still shows content `content` long.
constexpr int ClampedScroll(int position, int view, int content) {
  const int last = content > view ? content - view : 0;
  return position < 0 ? 0 : position > last ? last : position;
}

// The scroll position, along one direction, that shows the span from `start`
// `length` long (in content pixels), moved from `position` as little as it
// takes; a span longer than the view shows its start.
constexpr int ScrolledToShow(int start, int length, int position, int view, int content) {
  int wanted = position;
  if (start + length > position + view) wanted = start + length - view;
  if (start < wanted) wanted = start;
  return ClampedScroll(wanted, view, content);
}

// One line of a scroll bar's arrows and of the mouse wheel, in pixels of the
// 96-DPI design.
constexpr int kScrollLine = 16;

}  // namespace forms
