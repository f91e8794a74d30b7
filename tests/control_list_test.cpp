#include <gtest/gtest.h>

#include <string>

#include "advisor/report_window.h"
#include "advisor/welcome_window.h"
#include "autoclean/main_window.h"

namespace {

// Each member is bound, by its id, to the control its name names, and each
// row of the table has the id of its entry.
#define EXPECT_BOUND(name, row)                              \
  EXPECT_EQ(&window.name, window.form.Find(#name)) << #name; \
  EXPECT_EQ(TableId(window.form.Layout(), #name), window.k##name) << #name;

int TableId(const forms::FormLayout& layout, const std::string& name) {
  for (std::size_t i = 0; i < layout.controlCount; ++i) {
    if (layout.controls[i].name == name) return layout.controls[i].id;
  }
  return -1;
}

TEST(ControlListTest, EveryMemberIsBoundToTheRowOfItsNameAndId) {
  {
    autoclean::MainWindow window;
    AUTOCLEAN_MAIN_WINDOW_CONTROLS(EXPECT_BOUND)
  }
  {
    advisor::ReportWindow window;
    ADVISOR_REPORT_WINDOW_CONTROLS(EXPECT_BOUND)
  }
  {
    advisor::WelcomeWindow window;
    ADVISOR_WELCOME_WINDOW_CONTROLS(EXPECT_BOUND)
  }
}

}  // namespace
