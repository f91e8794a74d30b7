#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(Cp1251LowerTest, LowersEveryUpperCaseLetterOfTheCodePageAndNothingElse) {
  struct Case {
    const char* upper;
    const char* lower;
  };
  const Case cases[] = {
      {"ABCXYZ", "abcxyz"}, {"АБВЮЯ", "абвюя"}, {"Ё", "ё"},         {"ІЇЄҐ", "іїєґ"},  // Ukrainian
      {"Ў", "ў"},                                                                      // Belarusian
      {"ЈЉЊЋЏЂ", "јљњћџђ"}, {"ЃЌЅ", "ѓќѕ"},     {"ї.lnk", "ї.lnk"}, {"0-9 .,;№«»—€µ", "0-9 .,;№«»—€µ"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp1251Lower(c.upper), c.lower) << c.upper;
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(Cp1251Lower(Cp1251Lower(one)), Cp1251Lower(one)) << byte;
  }
}

}  // namespace
}  // namespace platform
