#include "platform/forms/scaling.h"

#include <gtest/gtest.h>

namespace forms {
namespace {

struct ScaledCase {
  int value, dpi, expected;
};

// 96, 120 ("125 %") and 144 DPI ("150 %"), with values whose products end in
// a quarter, a half and three quarters of a pixel, on both sides of zero.
const ScaledCase kScaledCases[] = {
    {11, 96, 11},    {-11, 96, -11},  {-176, 96, -176},  {0, 120, 0},     {1, 120, 1},     {2, 120, 3},
    {6, 120, 8},     {11, 120, 14},   {-11, 120, -14},   {-15, 120, -19}, {13, 120, 16},   {25, 120, 31},
    {33, 120, 41},   {75, 120, 94},   {-176, 120, -220}, {-2, 120, -3},   {312, 120, 390}, {1, 144, 2},
    {-1, 144, -2},   {11, 144, 17},   {-11, 144, -17},   {-15, 144, -23}, {25, 144, 38},   {33, 144, 50},
    {-24, 144, -36}, {318, 144, 477}, {5, 72, 4},        {-5, 72, -4},    {7, 72, 5},
};

TEST(Scaling, RoundsToTheNearestPixelAndAHalfAwayFromZero) {
  for (const ScaledCase& c : kScaledCases) {
    EXPECT_EQ(Scaled(c.value, c.dpi), c.expected) << c.value << " at " << c.dpi << " DPI";
  }
}

TEST(Scaling, TowardZeroDropsTheFraction) {
  EXPECT_EQ(ScaledTowardZero(-11, 144), -16);
  EXPECT_EQ(ScaledTowardZero(-11, 120), -13);
  EXPECT_EQ(ScaledTowardZero(11, 120), 13);
  EXPECT_EQ(ScaledTowardZero(-16, 144), -24);
  EXPECT_EQ(ScaledTowardZero(-11, 96), -11);
}

TEST(Scaling, EachNumberOfARectOnItsOwn) {
  const Rect r = Scaled(Rect{-176, -24, 561, 105}, 120);
  EXPECT_EQ(r.left, -220);
  EXPECT_EQ(r.top, -30);
  EXPECT_EQ(r.width, 701);
  EXPECT_EQ(r.height, 131);
}

// A point of the scaled window maps back into the 96-DPI control it lies in,
// for every pixel but, at most, the last one of each side.
TEST(Scaling, AWindowPointMapsBackIntoItsDesignedControl) {
  const Rect designed = {16, 140, 35, 16};
  for (int dpi : {96, 120, 144}) {
    const Rect r = Scaled(designed, dpi);
    for (int x = r.left; x < r.left + r.width - 1; ++x) {
      for (int y = r.top; y < r.top + r.height - 1; ++y) {
        ASSERT_TRUE(Contains(designed, Unscaled(x, dpi), Unscaled(y, dpi))) << x << "," << y << " at " << dpi;
      }
    }
  }
}

constexpr ControlLayout kBoxed[] = {
    GroupBox({40, 312, 337, 137}, "box").Named("GroupBox2", 1),
    Label({24, 28, 35, 16}, "in").In("GroupBox2").Named("Label37", 2),
};
constexpr FormLayout kBoxedForm = Window("TForm1", "", 439, 571).Controls(kBoxed);

TEST(Scaling, AControlInABoxSitsAtItsScaledOffsetFromTheScaledBox) {
  const Rect r = ScaledClientRect(kBoxedForm, kBoxed[1], 120);
  EXPECT_EQ(r.left, 50 + 30);
  EXPECT_EQ(r.top, 390 + 35);
  EXPECT_EQ(r.width, 44);
  EXPECT_EQ(r.height, 20);
  const Rect at96 = ScaledClientRect(kBoxedForm, kBoxed[1], 96);
  const Rect designed = ClientRect(kBoxedForm, kBoxed[1]);
  EXPECT_EQ(at96.left, designed.left);
  EXPECT_EQ(at96.top, designed.top);
}

struct GapCase {
  const char* what;
  Rect textDesigned, otherDesigned, text;
  bool kept;
};

// "Тактовая частота процессора" and the core count beside it, 9 pixels apart
// as designed at 144 DPI, and the row below: a text keeps its gap along its
// line, and only stays clear of what lies above or below it.
TEST(Scaling, ATextKeepsTheDesignedGapFromItsNeighbour) {
  const Rect label = {144, 212, 267, 20}, beside = {420, 212, 6, 20}, below = {144, 246, 386, 20};
  const GapCase cases[] = {
      {"as designed", label, beside, label, true},
      {"grown into the gap, short of touching", label, beside, {144, 212, 270, 20}, false},
      {"ending where the neighbour begins", label, beside, {144, 212, 276, 20}, false},
      {"grown away from the neighbour", label, beside, {130, 212, 281, 20}, true},
      {"taller, but apart across", label, beside, {144, 212, 267, 40}, true},
      {"the row below: grown across, apart down", label, below, {144, 212, 300, 20}, true},
      {"the row below: grown down into its gap", label, below, {144, 212, 267, 30}, true},
      {"the row below: grown down onto it", label, below, {144, 212, 267, 40}, false},
      {"designed to overlap", label, {400, 212, 30, 20}, {144, 212, 300, 20}, true},
      {"designed touching, then overlapping", label, {411, 212, 6, 20}, {144, 212, 268, 20}, false},
  };
  for (const GapCase& c : cases)
    EXPECT_EQ(KeepsItsGap(c.textDesigned, c.otherDesigned, c.text, c.otherDesigned), c.kept) << c.what;
}

struct PlacesCase {
  const char* what;
  Rect aLaidOut, aText, bLaidOut, bText;
  bool laidOut;  // whether the gap is the layout rects'
};

// A text drawn 191 pixels wide at 96 DPI, past its neighbour's place at 280,
// where the layout gives it 178 pixels and a gap of 6: the design meant that gap.
TEST(Scaling, TheGapIsTheLayoutsWhereOnlyTheTextsRunIntoEachOther) {
  const Rect label = {144, 212, 267, 20}, wide = {144, 212, 287, 20}, beside = {420, 212, 6, 20},
             besideText = {420, 212, 52, 20};
  const PlacesCase cases[] = {
      {"the text overruns its neighbour", label, wide, beside, besideText, true},
      {"the texts fit their rects", label, label, beside, besideText, false},
      {"the text grows, short of the neighbour", label, {144, 212, 270, 20}, beside, besideText, false},
      {"the rects overlap as well", {144, 212, 290, 20}, wide, beside, besideText, false},
      {"the neighbour overruns the text", beside, besideText, {430, 212, 30, 20}, {430, 212, 30, 20}, true},
      {"the rows overlap, one below the other in the layout",
       label,
       {144, 212, 267, 40},
       {144, 236, 267, 20},
       {144, 236, 267, 20},
       true},
  };
  for (const PlacesCase& c : cases) {
    const DesignedPlaces places = PlacesForGap(c.aLaidOut, c.aText, c.bLaidOut, c.bText);
    const Rect& a = c.laidOut ? c.aLaidOut : c.aText;
    const Rect& b = c.laidOut ? c.bLaidOut : c.bText;
    EXPECT_TRUE(places.a.left == a.left && places.a.width == a.width && places.a.height == a.height) << c.what;
    EXPECT_TRUE(places.b.left == b.left && places.b.width == b.width && places.b.top == b.top) << c.what;
  }
  // The text ending 3 pixels past its neighbour's start no longer passes as
  // designed to overlap; at the layout's width it keeps the gap.
  const DesignedPlaces places = PlacesForGap(label, wide, beside, besideText);
  EXPECT_FALSE(KeepsItsGap(places.a, places.b, {144, 212, 279, 20}, besideText));
  EXPECT_FALSE(KeepsItsGap(places.a, places.b, {144, 212, 268, 20}, besideText));
  EXPECT_TRUE(KeepsItsGap(places.a, places.b, {144, 212, 267, 20}, besideText));
}

// A text may shrink by an eighth of its scaled size, rounded toward zero.
TEST(Scaling, AFittedFontIsAtMostAnEighthSmallerThanTheScaledOne) {
  EXPECT_EQ(SmallestFittingFont(-13, 96), -11);
  EXPECT_EQ(SmallestFittingFont(-13, 120), -14);
  EXPECT_EQ(SmallestFittingFont(-13, 144), -17);
  EXPECT_EQ(SmallestFittingFont(-15, 144), -19);
  EXPECT_EQ(SmallestFittingFont(-13, 192), -22);
}

struct PictureCase {
  int dpi, pictureDpi;
};

// The drawn scales are 96, 120, 144 and 192 DPI; a screen between two takes
// the nearer, and the larger where both are as near.
TEST(Scaling, APictureIsTheOneDrawnNearestTheScreensDpi) {
  const PictureCase cases[] = {{72, 96},   {96, 96},   {107, 96},  {108, 120}, {120, 120}, {131, 120},
                               {132, 144}, {144, 144}, {167, 144}, {168, 192}, {192, 192}, {288, 192}};
  for (const PictureCase& c : cases) EXPECT_EQ(PictureDpiFor(c.dpi), c.pictureDpi) << c.dpi << " DPI";
  EXPECT_EQ(PictureResource(101, 96), 101);
  EXPECT_EQ(PictureResource(101, 120), 1101);
  EXPECT_EQ(PictureResource(106, 144), 2106);
  EXPECT_EQ(PictureResource(104, 192), 3104);
}

// The art is drawn at 531 * 1.25 = 663.75, rounded 664 pixels wide, and so
// on: at its own DPI it covers the scaled frame exactly, and between the
// drawn scales it is stretched to the 96-DPI size scaled.
TEST(Scaling, ADrawnPictureCoversItsScaledSize) {
  for (int size : {24, 25, 33, 145, 161, 249, 500, 531}) {
    for (int dpi : {96, 120, 144, 192}) {
      const int drawn = static_cast<int>(size * dpi / 96.0 + 0.5);
      EXPECT_EQ(PicturePixels(drawn, dpi, dpi), Scaled(size, dpi)) << size << " at " << dpi;
      EXPECT_EQ(PicturePixels(drawn, dpi, 168), Scaled(size, 168)) << size << " from " << dpi;
    }
  }
}

struct InsideCase {
  const char* what;
  Rect window, area, expected;
};

TEST(Scaling, AWindowIsMovedJustEnoughToLieInsideTheArea) {
  const Rect screen = {0, 0, 1024, 738};  // 1024 x 768 above a 30-pixel taskbar
  const Rect small = {0, 0, 800, 570};
  const InsideCase cases[] = {
      {"fits where it stands", {551, 197, 318, 363}, screen, {551, 197, 318, 363}},
      {"off the right edge", {551, 197, 318, 363}, small, {482, 197, 318, 363}},
      {"off the bottom edge, above the taskbar", {100, 400, 300, 200}, small, {100, 370, 300, 200}},
      {"off the right and the bottom", {700, 500, 200, 100}, small, {600, 470, 200, 100}},
      {"off the left and the top", {-10, -5, 100, 100}, small, {0, 0, 100, 100}},
      {"larger than the area", {551, 197, 900, 700}, small, {0, 0, 900, 700}},
      {"exactly the area", {0, 0, 800, 570}, small, {0, 0, 800, 570}},
      {"an area that does not start at 0", {0, 0, 100, 100}, {1024, 30, 1280, 994}, {1024, 30, 100, 100}},
  };
  for (const InsideCase& c : cases) {
    const Rect r = KeptInside(c.window, c.area);
    EXPECT_EQ(r.left, c.expected.left) << c.what;
    EXPECT_EQ(r.top, c.expected.top) << c.what;
    EXPECT_EQ(r.width, c.expected.width) << c.what;
    EXPECT_EQ(r.height, c.expected.height) << c.what;
  }
}

}  // namespace
}  // namespace forms
