// The exact ANSI conversion: every character kept or the text refused, as
// the cleaner needs before it trusts a name or a text the ANSI calls return.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/win32/exact_ansi_win.h"
#include "platform/win32/windows.h"
#include "tests/windows/harness_win.h"

namespace wintest {
namespace {

struct ExactCase {
  const char* label;
  std::wstring text;
  std::optional<std::string> ansi;  // nullopt: refused
};

TEST(ExactAnsi, KeepsWhatTheCodePageHoldsAndRefusesSubstitutes) {
  ASSERT_EQ(::GetACP(), ExpectedCodePage()) << "the run's locale did not take";
  if (::GetACP() != 1251) GTEST_SKIP() << "the cases are those of the Cyrillic code page, which this run does not have";
  const ExactCase cases[] = {
      {"ASCII path", L"C:\\Program Files\\tool.exe", "C:\\Program Files\\tool.exe"},
      {"Cyrillic", L"C:\\Программы\\Ёж.exe", "C:\\Программы\\Ёж.exe"},
      {"Ukrainian letters", L"Їжак Ґанок Єва", "Їжак Ґанок Єва"},
      {"empty", L"", ""},
      {"embedded NUL", std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
      {"best fit: e acute", L"C:\\Café\\app.exe", std::nullopt},
      {"best fit: u umlaut", L"Müller GmbH", std::nullopt},
      {"no fit: a CJK letter", L"C:\\中.exe", std::nullopt},
      {"fullwidth dots and backslash", L"．．＼x.txt", std::nullopt},
      {"fullwidth a", L"\xFF41", std::nullopt},
      {"a question mark itself", L"what?", "what?"},
  };
  for (const ExactCase& c : cases) {
    EXPECT_EQ(platform::ExactAnsi(c.text), c.ansi) << c.label;
  }
}

}  // namespace
}  // namespace wintest
