#include "autoclean/finding_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace autoclean {
namespace {

// Real names compare as the registry compares names: without case, over every
// letter of code page 1251, and only at a backslash.
TEST(FindingRulesTest, SameOrNestedComparesRealNamesAsTheRegistryDoes) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {R"(\REGISTRY\MACHINE\SOFTWARE)", R"(\registry\machine\software)", true},
      {R"(\REGISTRY\MACHINE\SOFTWARE)", R"(\REGISTRY\MACHINE\SOFTWARE\Classes)", true},
      {R"(\REGISTRY\MACHINE\SOFTWARE\Classes)", R"(\REGISTRY\MACHINE\software)", true},
      {R"(\REGISTRY\MACHINE\SOFTWARE)", R"(\REGISTRY\MACHINE\SOFTWARE2)", false},
      {R"(\REGISTRY\MACHINE\Ключ)", R"(\REGISTRY\MACHINE\КЛЮЧ\Ёлка)", true},
      {R"(\REGISTRY\MACHINE\ЇЖАК Ґ)", R"(\REGISTRY\MACHINE\їжак ґ)", true},
      {R"(\REGISTRY\MACHINE\ЉЊЋЏЂЃЌЅ ЎЈЄІ)", R"(\REGISTRY\MACHINE\љњћџђѓќѕ ўјєі)", true},
      {R"(\REGISTRY\MACHINE\І)", R"(\REGISTRY\MACHINE\i)", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameOrNested(c.a, c.b), c.same) << c.a << " and " << c.b;
    EXPECT_EQ(SameOrNested(c.b, c.a), c.same) << c.b << " and " << c.a;
  }
}

TEST(FindingRulesTest, HoldsTextOnlyAPlainStringOfThatTextEndingInItsNul) {
  struct Case {
    std::uint32_t type;
    std::string data;
    bool holds;
  };
  const Case cases[] = {
      {platform::kRegSz, std::string("C:\\gone.exe\0", 12), true},
      {platform::kRegSz, std::string("C:\\gone.exe\0tail\0", 17), true},
      {platform::kRegSz, "C:\\gone.exe", false},
      {platform::kRegSz, std::string("C:\\other.exe\0", 13), false},
      {platform::kRegExpandSz, std::string("C:\\gone.exe\0", 12), false},
      {platform::kRegSz, "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HoldsText(platform::ExactValue{c.type, c.data}, "C:\\gone.exe"), c.holds) << c.type << " " << c.data;
  }
}

}  // namespace
}  // namespace autoclean
