/*
 * Checks control tables built from chained modifiers. Most checks are static_asserts on constexpr
 * tables, so a failure stops the build; the one gtest case reads the fields of kTable at run time.
 */
#include "platform/forms/layout.h"

#include <gtest/gtest.h>

namespace forms {
namespace {

// Keep the row order: the lookups below and the test rely on these positions.
constexpr ControlLayout kTable[] = {
    Picture({0, 0, 33, 33}, 7).Hidden().Named("Image1", 10),
    Label({8, 8, 297, 25}, "text").Font(-15).Colour(kBlue).WordWrap().Named("Label1", 11),
    Button({1, 2, 3, 4}, "OK").Disabled().Named("Button1", 12),
};

// Found while the program is built: a misspelt name here would not compile.
static_assert(IndexOf(kTable, "Image1") == 0);
// The result is the position in the table, 2, not the id 12.
static_assert(IndexOf(kTable, "Button1") == 2);

// A control in a group box is placed relative to the box; a box is named before what it holds.
constexpr ControlLayout kBoxed[] = {
    Label({1, 1, 5, 5}, "").Named("Label1", 1),
    GroupBox({40, 312, 337, 137}, "box").Named("GroupBox1", 2),
    Label({24, 28, 35, 16}, "in").In("GroupBox1").Named("Label2", 3),
};
constexpr FormLayout kBoxedForm = Window("TForm1", "", 100, 100).Controls(kBoxed);
// The box's corner is added to the label's own: 40 + 24 = 64 and 312 + 28 = 340.
static_assert(ClientRect(kBoxedForm, kBoxed[2]).left == 64 && ClientRect(kBoxedForm, kBoxed[2]).top == 340);
static_assert(ClientRect(kBoxedForm, kBoxed[2]).width == 35 && ClientRect(kBoxedForm, kBoxed[2]).height == 16);
static_assert(ClientRect(kBoxedForm, kBoxed[0]).left == 1);
static_assert(BoxesPrecedeTheirControls(kBoxed));
constexpr ControlLayout kMisspeltBox[] = {
    GroupBox({0, 0, 9, 9}, "").Named("GroupBox1", 1),
    Label({0, 0, 1, 1}, "").In("GroupBox2").Named("Label1", 2),
};
// No row is named GroupBox2, so the label has no box to follow.
static_assert(!BoxesPrecedeTheirControls(kMisspeltBox));
constexpr ControlLayout kBoxAfter[] = {
    Label({0, 0, 1, 1}, "").In("GroupBox1").Named("Label1", 1),
    GroupBox({0, 0, 9, 9}, "").Named("GroupBox1", 2),
};
// The box exists here, but at row 1, after the label at row 0 that refers to it.
static_assert(!BoxesPrecedeTheirControls(kBoxAfter));

// A rect holds its left and top edges, not its right and bottom ones.
static_assert(Contains({8, 164, 7, 16}, 8, 164) && Contains({8, 164, 7, 16}, 14, 179));
// 8 + 7 = 15 and 164 + 16 = 180 are the first coordinates outside; 14 and 179 above are the last
// inside.
static_assert(!Contains({8, 164, 7, 16}, 15, 170) && !Contains({8, 164, 7, 16}, 10, 180));
// The first pair shares the point (9, 9); the second only touches at x = 10.
static_assert(Overlap({0, 0, 10, 10}, {9, 9, 5, 5}) && !Overlap({0, 0, 10, 10}, {10, 0, 5, 5}));
static_assert(!Overlap({0, 0, 10, 10}, {0, 10, 5, 5}));

TEST(LayoutTest, ARowHasItsKindsDefaultsAndWhatItsModifiersSay) {
  const ControlLayout& picture = kTable[0];
  EXPECT_EQ(picture.kind, Kind::Picture);
  EXPECT_EQ(picture.bitmap, 7);
  EXPECT_FALSE(picture.visible);
  EXPECT_TRUE(picture.enabled);

  const ControlLayout& label = kTable[1];
  EXPECT_EQ(label.kind, Kind::Label);
  EXPECT_EQ(label.id, 11);
  EXPECT_EQ(label.rect.width, 297);
  EXPECT_STREQ(label.text, "text");
  EXPECT_EQ(label.fontHeight, -15);
  EXPECT_EQ(label.colour, kBlue);
  EXPECT_TRUE(label.wordWrap);
  EXPECT_TRUE(label.visible);

  const ControlLayout& button = kTable[2];
  EXPECT_EQ(button.kind, Kind::Button);
  EXPECT_FALSE(button.enabled);
  // This row makes no Colour call, so the value is the default.
  EXPECT_EQ(button.colour, kWindowText);
  EXPECT_FALSE(button.wordWrap);
}

}  // namespace
}  // namespace forms
