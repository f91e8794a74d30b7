#include "platform/path_form.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

std::string Shown(const std::wstring& text) {
  std::string shown;
  for (wchar_t c : text) shown += c < 0x80 ? static_cast<char>(c) : '?';
  return shown;
}

// A folder path of `length` characters below `root`, of names ending in no dot or space.
std::wstring Deep(const std::wstring& root, std::size_t length) {
  std::wstring path = root;
  while (path.size() < length) path += L"\\folder";
  return path.substr(0, length);
}

TEST(ReachableFormTest, ALongPathIsGivenVerbatimInWindowsOwnReading) {
  const std::wstring drive = Deep(L"C:\\Users", 300);
  const std::wstring share = Deep(L"\\\\server\\share", 300);
  struct Case {
    const char* what;
    std::wstring path;
    std::optional<std::wstring> reading;  // what GetFullPathNameW gives; nothing: not asked, or it failed
    std::wstring form;
  };
  const std::vector<Case> cases = {
      {"a drive's path", drive + L"\\a.tmp", drive + L"\\a.tmp", L"\\\\?\\" + drive + L"\\a.tmp"},
      {"a share's path", share + L"\\a.tmp", share + L"\\a.tmp", L"\\\\?\\UNC" + share.substr(1) + L"\\a.tmp"},
      {"relative, made full", Deep(L"folder", 280), L"C:\\work\\" + Deep(L"folder", 280),
       L"\\\\?\\C:\\work\\" + Deep(L"folder", 280)},
      {"\"/\", \"..\" and \".\" resolved", drive + L"/x/../.\\a.tmp", drive + L"\\a.tmp",
       L"\\\\?\\" + drive + L"\\a.tmp"},
      // What an open of the usual form reaches: the verbatim form would keep
      // "dir." and "a.tmp. " and name other entries, or none.
      {"trailing dots and spaces dropped", drive + L"\\dir.\\a.tmp. ", drive + L"\\dir\\a.tmp",
       L"\\\\?\\" + drive + L"\\dir\\a.tmp"},
      {"a device keeps its form", L"\\\\.\\" + Deep(L"device", 280), L"\\\\.\\" + Deep(L"device", 280),
       L"\\\\.\\" + Deep(L"device", 280)},
      {"no reading: as written", drive + L"\\a.tmp", std::nullopt, drive + L"\\a.tmp"},
  };
  for (const Case& c : cases) {
    std::vector<std::wstring> asked;
    const std::wstring form = ReachableForm(c.path, [&](const std::wstring& path) {
      asked.push_back(path);
      return c.reading;
    });
    EXPECT_EQ(form, c.form) << c.what;
    EXPECT_EQ(asked, std::vector<std::wstring>{c.path}) << c.what;
  }
}

TEST(ReachableFormTest, AShortPathOrOneAlreadyVerbatimStaysAsWrittenUnread) {
  const std::vector<std::wstring> paths = {
      Deep(L"C:\\Users", kVerbatimFrom - 1),
      L"C:\\dir.\\a.tmp. ",
      L"",
      // Taken as it stands by whoever wrote it so, trailing dot and space included.
      L"\\\\?\\" + Deep(L"C:\\Users", 300) + L"\\dir.\\a. ",
      L"\\\\?\\UNC\\" + Deep(L"server\\share", 300),
  };
  for (const std::wstring& path : paths) {
    bool asked = false;
    EXPECT_EQ(ReachableForm(path,
                            [&](const std::wstring& full) {
                              asked = true;
                              return std::optional<std::wstring>(full);
                            }),
              path);
    EXPECT_FALSE(asked) << path.size();
  }
  const std::wstring first = Deep(L"C:\\Users", kVerbatimFrom);
  EXPECT_EQ(ReachableForm(first, [](const std::wstring& full) { return std::optional<std::wstring>(full); }),
            L"\\\\?\\" + first)
      << "from kVerbatimFrom on";
}

TEST(VerbatimFormTest, OnlyADrivesOrASharesFullPathHasOne) {
  struct Case {
    std::wstring full;
    std::optional<std::wstring> form;
  };
  const std::vector<Case> cases = {
      {L"C:\\", L"\\\\?\\C:\\"},
      {L"z:\\a\\b", L"\\\\?\\z:\\a\\b"},
      {L"\\\\server\\share\\a", L"\\\\?\\UNC\\server\\share\\a"},
      // Every character kept: hence only ever made of Windows' own reading.
      {L"C:\\dir.\\a. ", L"\\\\?\\C:\\dir.\\a. "},
      {L"\\\\?\\C:\\a", std::nullopt},
      {L"\\\\?\\UNC\\server\\share", std::nullopt},
      {L"\\\\.\\CON", std::nullopt},
      {L"\\\\\\a", std::nullopt},
      {L"\\\\", std::nullopt},
      {L"C:a", std::nullopt},
      {L"a\\b", std::nullopt},
      {L"\\a\\b", std::nullopt},
      {L"1:\\a", std::nullopt},
      {L"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VerbatimForm(c.full), c.form) << Shown(c.full);
  }
}

}  // namespace
}  // namespace platform
