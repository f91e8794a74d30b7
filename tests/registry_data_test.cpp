// The rules every registry read applies to a value's type and raw bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/registry.h"

namespace platform {
namespace {

struct ReadCase {
  const char* name;
  std::uint32_t type;
  std::string data;
  bool integer;
  std::int32_t number;  // as the settings checks take it: the high bit is the sign
  std::string text;
  const char* error;
};

class ReadRulesTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadRulesTest, IntegerAndText) {
  const ReadCase& c = GetParam();
  std::string error;
  std::int32_t number = 0;
  std::string text;
  try {
    if (c.integer) {
      number = static_cast<std::int32_t>(IntegerData("Value", c.type, c.data));
    } else {
      text = StringData("Value", c.type, c.data);
    }
  } catch (const platform::RegistryError& e) {
    error = e.what();
  }
  EXPECT_EQ(error, c.error);
  EXPECT_EQ(number, c.number);
  EXPECT_EQ(text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Values,
    ReadRulesTest,
    ::testing::Values(ReadCase{"DWord", kRegDword, std::string("\x95\0\0\0", 4), true, 149, "", ""},
                      ReadCase{"DWordHighBitIsNegative", kRegDword, "\xFF\xFF\xFF\xFF", true, -1, "", ""},
                      ReadCase{"StringOfFourBytesAsInteger", kRegSz, std::string("200\0", 4), true, 0, "",
                               "Invalid data type for 'Value'"},
                      ReadCase{"LongStringAsInteger", kRegSz, std::string("1234\0", 5), true, 0, "",
                               "Failed to get data for 'Value'"},
                      ReadCase{"BigEndianDWordAsInteger", kRegDwordBigEndian, std::string("\0\0\0\1", 4), true, 0, "",
                               "Invalid data type for 'Value'"},
                      ReadCase{"EightBytesAsInteger", kRegBinary, std::string(8, '\0'), true, 0, "",
                               "Failed to get data for 'Value'"},
                      ReadCase{"String", kRegSz, std::string("Y\0", 2), false, 0, "Y", ""},
                      ReadCase{"ExpandString", kRegExpandSz, std::string("%X%\0", 4), false, 0, "%X%", ""},
                      ReadCase{"StringWithoutTerminator", kRegSz, "Yes", false, 0, "Yes", ""},
                      ReadCase{"EmptyDataOfAnyType", kRegDword, "", false, 0, "", ""},
                      ReadCase{"DWordAsText", kRegDword, std::string("\1\0\0\0", 4), false, 0, "",
                               "Invalid data type for 'Value'"},
                      ReadCase{"MultiStringAsText", kRegMultiSz, std::string("Y\0\0", 3), false, 0, "",
                               "Invalid data type for 'Value'"}),
    [](const ::testing::TestParamInfo<ReadCase>& read) { return std::string(read.param.name); });

}  // namespace
}  // namespace platform
