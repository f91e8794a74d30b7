/*
 * Checks the arithmetic behind scrollable windows: how large the client may be and which scroll
 * bars it needs, where to scroll so that a control shows, and how a scroll position is limited.
 * The first two run from tables, with the row's name traced so that a failure tells which row it
 * came from.
 */
#include "platform/forms/scrolling.h"

#include <gtest/gtest.h>

namespace forms {
namespace {

struct FitCase {
  const char* name;
  Extent content, area;
  bool vertical, horizontal;
  Extent client, view;
};

// A frame of 8 x 50 pixels around the client (borders, caption, menu bar) and
// scroll bars 17 thick.
constexpr Extent kFrame = {8, 50};
constexpr Extent kBars = {17, 17};

// The area leaves 800 - 8 = 792 by 600 - 50 = 550 for the client. One bar can force the other:
// content of 780 x 792 needs the vertical bar, 780 + 17 = 797 no longer fits in 792, so the
// horizontal bar comes too and the view shrinks to 775 x 533.
const FitCase kFitCases[] = {
    {"fits exactly", {792, 550}, {800, 600}, false, false, {792, 550}, {792, 550}},
    {"fits with room", {468, 477}, {800, 600}, false, false, {468, 477}, {468, 477}},
    {"taller only, widened by the bar", {624, 792}, {800, 600}, true, false, {641, 550}, {624, 550}},
    {"taller, the bar's room just there", {775, 792}, {800, 600}, true, false, {792, 550}, {775, 550}},
    {"taller, no room for the bar", {780, 792}, {800, 600}, true, true, {792, 550}, {775, 533}},
    {"wider only", {900, 300}, {800, 600}, false, true, {792, 317}, {792, 300}},
    {"wider, the bar's height takes the last room", {900, 540}, {800, 600}, true, true, {792, 550}, {775, 533}},
    {"both", {1000, 900}, {800, 600}, true, true, {792, 550}, {775, 533}},
};

TEST(Scrolling, AWindowLargerThanTheAreaIsCutToItAndScrollsOnlyWhereItMust) {
  for (const FitCase& c : kFitCases) {
    SCOPED_TRACE(c.name);
    const ScrollFit fit = FitToArea(c.content, kFrame, c.area, kBars);
    EXPECT_EQ(fit.vertical, c.vertical);
    EXPECT_EQ(fit.horizontal, c.horizontal);
    EXPECT_EQ(fit.client.width, c.client.width);
    EXPECT_EQ(fit.client.height, c.client.height);
    EXPECT_EQ(fit.view.width, c.view.width);
    EXPECT_EQ(fit.view.height, c.view.height);
    // Never larger than the area, and what is not seen at once scrolls.
    EXPECT_LE(fit.client.width + kFrame.width, c.area.width);
    EXPECT_LE(fit.client.height + kFrame.height, c.area.height);
    EXPECT_EQ(fit.view.width < c.content.width, fit.horizontal);
    EXPECT_EQ(fit.view.height < c.content.height, fit.vertical);
  }
}

struct ShowCase {
  const char* name;
  int start, length, position, expected;
};

// A view 500 long on content 800 long: the last position is 300.
const ShowCase kShowCases[] = {
    {"inside stays", 100, 50, 0, 0},
    {"partly below comes up to its end", 480, 40, 0, 20},
    {"wholly below", 700, 33, 0, 233},
    {"partly above comes down to its start", 90, 40, 100, 90},
    {"wholly above", 10, 20, 250, 10},
    {"longer than the view shows its start", 100, 600, 0, 100},
    {"at the end is not scrolled past it", 780, 40, 0, 300},
};

TEST(Scrolling, AControlIsScrolledIntoViewByTheLeastMove) {
  for (const ShowCase& c : kShowCases) {
    SCOPED_TRACE(c.name);
    // A control at 480 that is 40 long ends at 520, so 520 - 500 = 20 is the least scroll that
    // shows its end. At 780 the same sum gives 320, which is held to 300.
    EXPECT_EQ(ScrolledToShow(c.start, c.length, c.position, 500, 800), c.expected);
  }
}

TEST(Scrolling, ThePositionStaysWithinTheContent) {
  EXPECT_EQ(ClampedScroll(-5, 500, 800), 0);
  EXPECT_EQ(ClampedScroll(301, 500, 800), 300);
  EXPECT_EQ(ClampedScroll(120, 500, 800), 120);
  // Content shorter than the view would put the last position at 400 - 500 = -100; the lower limit
  // of 0 wins.
  EXPECT_EQ(ClampedScroll(40, 500, 400), 0);
}

}  // namespace
}  // namespace forms
