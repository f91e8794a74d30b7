// The registry scan over Win32Registry, whose access objects share open keys on
// their thread, read value data together with the names and ask a key's counts
// once per open, against the same scan over a plain access object that makes
// every open, count query and value read a registry call of its own: both runs
// must give the same rows, the same Label1 and the same window changes in the
// same order, and leave no key open.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autoclean/main_window.h"
#include "autoclean/registry_scan.h"
#include "platform/win32/file_system_win.h"
#include "platform/win32/key_name_win.h"
#include "platform/win32/registry_calls_win.h"
#include "platform/win32/registry_win.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text_win.h"
#include "tests/windows/harness_win.h"
#include "tests/windows/process_handles_win.h"
#include "tests/windows/registry_seeds_win.h"
#include "tests/windows/seed_win.h"

namespace wintest {
namespace {

using autoclean::kEmptyExtensionCaption;
using autoclean::kFileReferenceCaption;
using platform::RootKey;

struct PlainKeyCounts {
  long open = 0;      // keys open now
  long mostOpen = 0;  // the most open at once
  long opens = 0;     // RegOpenKeyExA calls
};

// A registry access object as the contract describes it and nothing more: one
// current key of its own, every open a RegOpenKeyExA, every count a
// RegQueryInfoKeyA, every value asked of the registry when it is read.
class PlainKey : public platform::RegistryKey {
 public:
  PlainKey(HKEY root, PlainKeyCounts& counts) : root_(root), counts_(counts) {}
  ~PlainKey() override { MakeCurrent(nullptr); }
  PlainKey(const PlainKey&) = delete;
  PlainKey& operator=(const PlainKey&) = delete;

  bool OpenKeyReadOnly(const std::string& key) override { return OpenFrom(key, REG_OPTION_OPEN_LINK); }
  bool OpenLinkTargetReadOnly(const std::string& key) override { return OpenFrom(key, 0); }

  // The scan does not ask why an open failed.
  bool LastOpenFoundNoKey() const override { return false; }

  bool IsLink() override { return platform::IsLinkKey(current_.get()); }

  std::optional<std::string> RealName() override {
    const std::optional<std::wstring> name = platform::KeyNameOf(current_.get());
    return name ? platform::ExactText(*name) : std::nullopt;
  }

  // Every value asked of the registry twice, through the ANSI and the wide call.
  std::optional<platform::ExactValue> ReadExactValue(const std::string& name) override {
    if (!current_) return std::nullopt;
    const std::wstring wideName = platform::Wide(name);
    if (platform::ExactText(wideName) != name) return std::nullopt;
    DWORD type = 0, size = 0, wideType = 0, wideSize = 0;
    if (::RegQueryValueExA(current_.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        ::RegQueryValueExW(current_.get(), wideName.c_str(), nullptr, &wideType, nullptr, &wideSize) != ERROR_SUCCESS ||
        type != wideType) {
      return std::nullopt;
    }
    std::string data(size, '\0');
    std::string wide(wideSize, '\0');
    if (::RegQueryValueExA(current_.get(), name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&data[0]), &size) !=
            ERROR_SUCCESS ||
        ::RegQueryValueExW(current_.get(), wideName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&wide[0]),
                           &wideSize) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ) {
      return wide == data ? std::optional<platform::ExactValue>(platform::ExactValue{type, data}) : std::nullopt;
    }
    if (wide.size() % 2 != 0) return std::nullopt;
    std::wstring text(wide.size() / 2, L'\0');
    std::copy(wide.begin(), wide.end(), reinterpret_cast<char*>(&text[0]));
    if (platform::ExactText(text) != data) return std::nullopt;
    return platform::ExactValue{type, data};
  }

  // The scan only reads: a call that could write is a fault of the scan.
  bool OpenKey(const std::string& key) override {
    ADD_FAILURE() << "the scan called OpenKey(\"" << key << "\")";
    return false;
  }
  bool DeleteKey(const std::string& key) override {
    ADD_FAILURE() << "the scan called DeleteKey(\"" << key << "\")";
    return false;
  }
  bool DeleteValue(const std::string& name) override {
    ADD_FAILURE() << "the scan called DeleteValue(\"" << name << "\")";
    return false;
  }
  bool CreateKey(const std::string& key) override {
    ADD_FAILURE() << "the scan called CreateKey(\"" << key << "\")";
    return false;
  }
  bool WriteNewValue(const std::string& name, const platform::ExactValue&) override {
    ADD_FAILURE() << "the scan called WriteNewValue(\"" << name << "\")";
    return false;
  }

  platform::KeyInfo GetKeyInfo() override {
    Counts counts;
    if (!Query(counts)) return platform::KeyInfo();
    return platform::KeyInfo{counts.subKeys, counts.values};
  }

  bool HasSubKeys() override { return GetKeyInfo().subKeys > 0; }

  using platform::RegistryKey::GetKeyNames;

  // The ANSI listing, each name then checked through the wide one.
  void GetKeyNames(std::vector<std::string>& names, std::vector<bool>& exact) override {
    names.clear();
    exact.clear();
    Counts counts;
    if (!Query(counts)) return;
    std::vector<char> name(counts.maxSubKeyLength + 1);
    std::vector<wchar_t> wide(counts.maxSubKeyLength + 1);
    for (DWORD i = 0; i < counts.subKeys; ++i) {
      DWORD length = static_cast<DWORD>(name.size());
      const bool listed =
          ::RegEnumKeyExA(current_.get(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
      names.push_back(listed ? std::string(name.data(), length) : std::string());
      DWORD wideLength = static_cast<DWORD>(wide.size());
      const bool wideListed = ::RegEnumKeyExW(current_.get(), i, wide.data(), &wideLength, nullptr, nullptr, nullptr,
                                              nullptr) == ERROR_SUCCESS;
      exact.push_back(!listed || (wideListed && platform::ExactText(wide.data(), wideLength) == names.back()));
    }
  }

  void GetValueNames(std::vector<std::string>& names) override {
    names.clear();
    Counts counts;
    if (!Query(counts)) return;
    std::vector<char> name(counts.maxValueNameLength + 1);
    for (DWORD i = 0; i < counts.values; ++i) {
      DWORD length = static_cast<DWORD>(name.size());
      const bool listed =
          ::RegEnumValueA(current_.get(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
      names.push_back(listed ? std::string(name.data(), length) : std::string());
    }
  }

  platform::ValueType GetDataType(const std::string& name) override {
    DWORD type = 0;
    if (!current_ ||
        ::RegQueryValueExA(current_.get(), name.c_str(), nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) {
      return platform::ValueType::Missing;
    }
    return platform::KindOf(type);
  }

  std::string ReadString(const std::string& name) override {
    DWORD size = 0;
    if (!current_ ||
        ::RegQueryValueExA(current_.get(), name.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS ||
        size == 0) {
      return std::string();
    }
    std::vector<char> data(size);
    DWORD type = 0;
    if (::RegQueryValueExA(current_.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
        ERROR_SUCCESS) {
      throw platform::CouldNotGetData(name);
    }
    return platform::StringText(name, type, std::string(data.data(), size));
  }

 private:
  struct Counts {
    DWORD subKeys = 0;
    DWORD maxSubKeyLength = 0;
    DWORD values = 0;
    DWORD maxValueNameLength = 0;
  };

  bool Query(Counts& counts) const {
    return current_ && ::RegQueryInfoKeyA(current_.get(), nullptr, nullptr, nullptr, &counts.subKeys,
                                          &counts.maxSubKeyLength, nullptr, &counts.values, &counts.maxValueNameLength,
                                          nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  }

  bool OpenFrom(const std::string& key, DWORD options) {
    const bool absolute = !key.empty() && key[0] == '\\';
    const HKEY base = !absolute && current_ ? current_.get() : root_;
    const std::string below = absolute ? key.substr(1) : key;
    for (REGSAM access : {REGSAM(KEY_READ), REGSAM(STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS),
                          REGSAM(KEY_QUERY_VALUE)}) {
      HKEY opened = nullptr;
      ++counts_.opens;
      if (::RegOpenKeyExA(base, below.c_str(), options, access, &opened) == ERROR_SUCCESS) {
        MakeCurrent(opened);
        return true;
      }
    }
    return false;
  }

  // Closes the current key, if any, and makes `opened` current.
  void MakeCurrent(HKEY opened) {
    if (current_) --counts_.open;
    current_.reset(opened);
    if (opened) counts_.mostOpen = std::max(counts_.mostOpen, ++counts_.open);
  }

  HKEY root_;
  PlainKeyCounts& counts_;
  platform::UniqueKey current_;
};

class PlainRegistry : public platform::Registry {
 public:
  std::unique_ptr<platform::RegistryKey> Make(RootKey root, platform::RegistryAccess access) override {
    EXPECT_EQ(access, platform::RegistryAccess::Read) << "the scan asked for an access object that may write";
    return std::make_unique<PlainKey>(platform::RootHandle(root), counts);
  }

  PlainKeyCounts counts;
};

std::string RowText(const autoclean::ListRow& row) {
  std::string text = row.caption;
  for (const std::string& item : row.subItems) text += " | " + item;
  return text;
}

// A finding as its RegistryFindings row shows it.
std::string RowText(const autoclean::RegistryFinding& finding) {
  return RowText(autoclean::RegistryFindingRow(finding));
}

std::string ChangeText(const forms::Control& control, forms::Change change) {
  const std::string name = control.Name();
  switch (change) {
    case forms::Change::Text: return name + " text \"" + control.Text() + "\"";
    case forms::Change::Visible: return name + (control.Visible() ? " shown" : " hidden");
    case forms::Change::Enabled: return name + (control.Enabled() ? " enabled" : " disabled");
    case forms::Change::Position: return name + " position " + std::to_string(control.Position());
  }
  return name + " changed";
}

// What one scan did to its main window.
struct ScanRecord {
  std::vector<std::string> rows;     // RegistryFindings at the end
  std::vector<std::string> changes;  // every control change and every new row, in order
  std::string label1;
  long tasks = 0;  // handed to the dispatcher
  std::uint64_t ms = 0;
};

// Runs each task at once on this thread, which keeps their order, and notes
// each row a task appends among the control changes.
class RecordingDispatcher : public platform::UiDispatcher {
 public:
  RecordingDispatcher(const std::vector<autoclean::RegistryFinding>& findings, ScanRecord& record)
      : findings_(findings), record_(record) {}

  void Post(std::function<void()> task) override {
    ++record_.tasks;
    const std::size_t rows = findings_.size();
    task();
    for (std::size_t i = rows; i < findings_.size(); ++i) record_.changes.push_back("row " + RowText(findings_[i]));
  }

 private:
  const std::vector<autoclean::RegistryFinding>& findings_;
  ScanRecord& record_;
};

ScanRecord RunScan(platform::Registry& registry) {
  ScanRecord record;
  autoclean::MainWindow window;
  for (forms::Control& control : window.form.Controls()) {
    control.SetObserver([&record](forms::Control& changed, forms::Change change) {
      record.changes.push_back(ChangeText(changed, change));
    });
  }
  std::vector<autoclean::RegistryFinding> findings;
  RecordingDispatcher ui(findings, record);
  platform::Win32FileSystem files;
  autoclean::TCleanThread scan(findings, autoclean::RegistryScanDisplayOf(window), registry, files, ui);
  scan.ScanExtensions = true;
  scan.ScanFileReferences = true;
  const std::uint64_t start = NowMs();
  scan.Execute();
  record.ms = NowMs() - start;
  for (const autoclean::RegistryFinding& finding : findings) record.rows.push_back(RowText(finding));
  record.label1 = window.Label1.Text();
  return record;
}

// `line` as a report shows it: a long one by its start and its end.
std::string Shortened(const std::string& line) {
  if (line.size() <= 200) return line;
  return line.substr(0, 120) + " ...(" + std::to_string(line.size()) + " characters)... " +
         line.substr(line.size() - 60);
}

// Where two sequences first part, with the lines around it from each and,
// when both have a line there, the characters where those two part; empty
// when the sequences are equal.
std::string FirstDifference(const std::vector<std::string>& shared, const std::vector<std::string>& plain) {
  const std::size_t common = std::min(shared.size(), plain.size());
  std::size_t first = 0;
  while (first < common && shared[first] == plain[first]) ++first;
  if (first == common && shared.size() == plain.size()) return std::string();
  const std::size_t from = first < 2 ? 0 : first - 2;
  auto excerpt = [&](const char* name, const std::vector<std::string>& lines) {
    std::string text = std::string("  ") + name + ":\n";
    for (std::size_t i = from; i < std::min(lines.size(), first + 4); ++i) {
      text += (i == first ? "  > " : "    ") + std::to_string(i) + ": " + Shortened(lines[i]) + "\n";
    }
    if (first >= lines.size()) text += "  > " + std::to_string(first) + ": (ends here)\n";
    return text;
  };
  std::string report = "the shared registry gave " + std::to_string(shared.size()) + " lines, the plain one " +
                       std::to_string(plain.size()) + "; the first difference is line " + std::to_string(first) + "\n" +
                       excerpt("shared", shared) + excerpt("plain", plain);
  if (first < common) {
    const std::string& a = shared[first];
    const std::string& b = plain[first];
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const std::size_t start = at < 30 ? 0 : at - 30;
    report += "  line " + std::to_string(first) + " parts at character " + std::to_string(at) + ": shared \"" +
              a.substr(start, 60) + "\", plain \"" + b.substr(start, 60) + "\"\n";
  }
  return report;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

constexpr char kShareKey[] = "SOFTWARE\\VeltranaShare";
constexpr char kGone[] = "C:\\VeltranaGone\\";
constexpr int kChainDepth = 5;

// A reference to expect among the rows, or not: `key` below HKCU.
struct ExpectedReference {
  std::string key;
  std::string value;
  std::string data;  // as written
  std::string text;  // as the row shows it
  // A path longer than the ANSI calls take cannot be looked at, so it is no finding.
  bool finding = true;
};

bool SetValue(HKEY root, const std::string& path, const std::string& name, DWORD type, const std::string& data) {
  platform::UniqueKey key;
  if (::RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key.receive(),
                        nullptr) != ERROR_SUCCESS) {
    return false;
  }
  return ::RegSetValueExA(key.get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

// Keys the shared objects must tell apart by path: a chain kChainDepth keys
// deep whose every level has siblings before and after the chain's key (one
// named like it with a suffix; the same names at every level), each with a
// dead reference; and a key whose values are larger than 4 KiB, with a small
// one after them.
std::vector<ExpectedReference> SharingReferences() {
  std::vector<ExpectedReference> references;
  std::string level = kShareKey;
  for (int depth = 1; depth <= kChainDepth; ++depth) {
    for (const char* sibling : {"A", "Mx", "Z"}) {
      const std::string data = kGone + std::string(sibling) + std::to_string(depth) + ".exe";
      references.push_back({level + "\\" + sibling, "Dead", data + '\0', data});
    }
    level += "\\M";
  }
  references.push_back({level, "Deep", std::string(kGone) + "deep.exe" + '\0', std::string(kGone) + "deep.exe"});

  const std::string large = std::string(kShareKey) + "\\Large";
  const std::string longPath = kGone + std::string(4500, 'd') + "\\long.exe";
  references.push_back({large, "LongPath", longPath + '\0', longPath, false});
  const std::string padded = std::string(kGone) + "padded.exe";
  references.push_back({large, "Padded", padded + '\0' + std::string(6000, 'x') + '\0', padded});
  references.push_back({large, "Small", std::string(kGone) + "small.exe" + '\0', std::string(kGone) + "small.exe"});
  return references;
}

std::string SeedSharingCases() {
  for (const ExpectedReference& r : SharingReferences()) {
    if (!SetValue(HKEY_CURRENT_USER, r.key, r.value, REG_SZ, r.data)) return "cannot write HKCU\\" + r.key;
  }
  const std::string large = std::string(kShareKey) + "\\Large";
  if (!SetValue(HKEY_CURRENT_USER, large, "Binary", REG_BINARY, std::string(5000, '\x7f'))) {
    return "cannot write the binary value of HKCU\\" + large;
  }
  if (!SetValue(HKEY_CURRENT_USER, large, "Note", REG_SZ, std::string(5000, 'n') + '\0')) {
    return "cannot write the long text of HKCU\\" + large;
  }
  return std::string();
}

// The rows the seeds must produce (`findings`) or must not: those of the shared
// table of seeds the scan counts, and the references of the sharing cases.
std::vector<std::string> ExpectedRows(bool findings = true) {
  std::vector<std::string> rows;
  for (const RegistrySeed& item : kRegistrySeeds) {
    if (!item.finding || !findings) continue;
    const std::string keyPath = std::string("\\") + item.key;
    if (item.value) {
      rows.push_back(
          RowText(autoclean::ListRow{kFileReferenceCaption, {item.data, item.rootName, keyPath, item.value}}));
    } else {
      rows.push_back(RowText(autoclean::ListRow{kEmptyExtensionCaption, {item.key, item.rootName, keyPath, ""}}));
    }
  }
  for (const ExpectedReference& r : SharingReferences()) {
    if (r.finding == findings)
      rows.push_back(RowText(autoclean::ListRow{kFileReferenceCaption, {r.text, "HKCU", "\\" + r.key, r.value}}));
  }
  return rows;
}

class RegistryScanEquivalence : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    problem_ = SeedRegistry();
    if (problem_.empty()) problem_ = SeedSharingCases();
    if (!problem_.empty()) return;
    const long keysBefore = OpenRegistryKeyCount();
    platform::Win32Registry sharedRegistry;
    shared_ = RunScan(sharedRegistry);
    const long keysAfter = OpenRegistryKeyCount();
    if (keysBefore >= 0 && keysAfter >= 0) sharedKeysLeft_ = keysAfter - keysBefore;

    plain_ = RunScan(plainRegistry_);
    std::cout << "[ timing   ] shared " << shared_.ms << " ms, plain " << plain_.ms << " ms; " << shared_.rows.size()
              << " rows, " << shared_.changes.size() << " window changes, " << shared_.tasks << " tasks" << std::endl;
    std::cout << "[ plain    ] " << plainRegistry_.counts.opens << " opens, at most " << plainRegistry_.counts.mostOpen
              << " keys open at once" << std::endl;
  }

  static void TearDownTestSuite() { DeleteKeyTree(HKEY_CURRENT_USER, kShareKey); }

  void SetUp() override { ASSERT_EQ(problem_, ""); }

  static std::string problem_;
  // How many more registry keys the process held after the shared scan than
  // before it; nothing when the system does not list them.
  static std::optional<long> sharedKeysLeft_;
  static ScanRecord shared_;
  static ScanRecord plain_;
  static PlainRegistry plainRegistry_;
};

std::string RegistryScanEquivalence::problem_;
std::optional<long> RegistryScanEquivalence::sharedKeysLeft_;
ScanRecord RegistryScanEquivalence::shared_;
ScanRecord RegistryScanEquivalence::plain_;
PlainRegistry RegistryScanEquivalence::plainRegistry_;

TEST_F(RegistryScanEquivalence, TheSeededFindingsAreAmongTheRows) {
  for (const std::string& row : ExpectedRows()) {
    EXPECT_TRUE(Contains(shared_.rows, row)) << "missing from the shared registry's rows: " << Shortened(row);
    EXPECT_TRUE(Contains(plain_.rows, row)) << "missing from the plain registry's rows: " << Shortened(row);
  }
  for (const std::string& row : ExpectedRows(false)) {
    EXPECT_FALSE(Contains(shared_.rows, row)) << "among the shared registry's rows: " << Shortened(row);
    EXPECT_FALSE(Contains(plain_.rows, row)) << "among the plain registry's rows: " << Shortened(row);
  }
}

TEST_F(RegistryScanEquivalence, GivesTheSameRows) {
  const std::string difference = FirstDifference(shared_.rows, plain_.rows);
  if (!difference.empty()) ADD_FAILURE() << "the rows differ: " << difference;
}

TEST_F(RegistryScanEquivalence, GivesTheSameLabel1) {
  EXPECT_EQ(shared_.label1, plain_.label1);
  EXPECT_EQ(shared_.label1, std::to_string(shared_.rows.size()));
}

TEST_F(RegistryScanEquivalence, MakesTheSameWindowChangesInTheSameOrder) {
  const std::string difference = FirstDifference(shared_.changes, plain_.changes);
  if (!difference.empty()) ADD_FAILURE() << "the window changes differ: " << difference;
  EXPECT_EQ(shared_.tasks, plain_.tasks) << "tasks handed to the dispatcher";
}

TEST_F(RegistryScanEquivalence, ThePlainRegistryEndsWithNoKeyOpen) {
  EXPECT_EQ(plainRegistry_.counts.open, 0);
  EXPECT_GT(plainRegistry_.counts.mostOpen, 0) << "the plain registry opened nothing";
}

TEST_F(RegistryScanEquivalence, TheSharedRegistryLeavesNoKeyOpen) {
  if (!sharedKeysLeft_) GTEST_SKIP() << "the system's handle listing does not show registry keys";
  EXPECT_EQ(*sharedKeysLeft_, 0) << "registry keys the process held after the shared scan beyond those before it";
}

}  // namespace
}  // namespace wintest
