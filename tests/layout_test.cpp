#include "platform/forms/layout.h"

#include <gtest/gtest.h>

namespace forms {
namespace {

constexpr ControlLayout kTable[] = {
    Picture("Image1", 10, {0, 0, 33, 33}, 7).Hidden(),
    Label("Label1", 11, {8, 8, 297, 25}, "text").Font(-15).Colour(kBlue).WordWrap(),
    Button("Button1", 12, {1, 2, 3, 4}, "OK").Disabled(),
};

// Found while the program is built: a misspelt name here would not compile.
static_assert(IndexOf(kTable, "Image1") == 0);
static_assert(IndexOf(kTable, "Button1") == 2);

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
  EXPECT_EQ(button.colour, kWindowText);
  EXPECT_FALSE(button.wordWrap);
}

}  // namespace
}  // namespace forms
