/*
 * Runs CheckWindowsSettings against a fake registry and compares the marks, links, progress and
 * problem count it leaves in the report window and the tallies. Each table case starts from the
 * recommended settings, applies its change and states what the four rows should then show. A value
 * of the wrong type ends the run with a RegistryError, and the rows from that setting on keep
 * their starting look. Two further tests pin the order of the registry calls and the way
 * ClearSettingsBlock turns the rows back to good.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "advisor/assessment.h"
#include "tests/advisor_fakes.h"
#include "tests/report_snapshot.h"

namespace advisor {
namespace {

using fake::FakeSettings;
using platform::RootKey;
using testing::Snapshot;

// The paths carry no root; each Set or Remove names it. That lets a case put the Explorer key
// below the machine root, where the check must not find it.
const char kFileSystem[] = "\\System\\CurrentControlSet\\Control\\FileSystem";
const char kDfrg[] = "\\SOFTWARE\\Microsoft\\Dfrg\\BootOptimizeFunction";
const char kExplorer[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";

// The settings box's rows: cluster (setting 1), NTFS access (2), boot
// defragmentation (3), autorun (4).
Snapshot Rows(const char* cluster, const char* ntfs, const char* boot, const char* autorun) {
  // Any state but "good" expects the bad mark, so "off" and "start" differ only in the link. The
  // links entry is written even when there is no link, as "", so a link that shows up unexpectedly
  // is a mismatch.
  auto row = [](Snapshot& shot, const char* name, const char* state, const char* good, const char* bad,
                const char* link) {
    const std::string s = state;
    shot[name] = s == "good" ? good : bad;
    shot[std::string(name) + " links"] = s == "off" ? link : "";
  };
  Snapshot shot;
  row(shot, "cluster", cluster, "Image24", "Image28", "Label35");
  row(shot, "ntfs", ntfs, "Image25", "Image29", "Label36");
  row(shot, "boot", boot, "Image26", "Image30", "Label38");
  row(shot, "autorun", autorun, "Image11", "Image27", "Label37");
  return shot;
}

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters, digits and underscores only, as GoogleTest requires.
struct SettingsCase {
  const char* name;
  std::function<void(FakeSettings&)> change;
  // Each row "good", "off", or "start" (not looked at: both marks, no link).
  const char* cluster;
  const char* ntfs;
  const char* boot;
  const char* autorun;
  int problems;
  const char* error;  // the run-ending error's text; "" when none
};

// The fixture holds no state; the test body builds a new registry, window and tallies for each
// case, so no case sees what another left behind.
class SettingsChecksTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsChecksTest, MarksLinksCountAndProgress) {
  const SettingsCase& c = GetParam();
  FakeSettings settings;
  fake::SetRecommendedSettings(settings);
  // The change comes after the recommended settings, so what a case doesn't touch stays good and a
  // row that is off can be put down to the change.
  c.change(settings);
  ReportWindow window;
  AssessmentTallies tallies;

  // Stays empty when the check runs to its end. Only RegistryError is caught; another exception
  // fails the test. The window and tallies live outside the try block, so what an interrupted run
  // left in them is compared as well.
  std::string error;
  try {
    CheckWindowsSettings(window, tallies, settings);
  } catch (const platform::RegistryError& e) {
    error = e.what();
  }

  EXPECT_EQ(error, c.error);
  Snapshot expected = Rows(c.cluster, c.ntfs, c.boot, c.autorun);
  // Progress moves to 33 only at the end of a complete check. A run ended by an error leaves it at
  // 0, even when the error comes at the fourth setting.
  expected["progress"] = error.empty() ? "33" : "0";
  EXPECT_EQ(testing::Mismatches(testing::TakeSnapshot(window), expected), "");
  EXPECT_EQ(tallies.SettingsProblems, c.problems);
  // Settings problems have a count of their own; the check adds nothing to the general score.
  EXPECT_EQ(tallies.ProblemScore, 0);
}

// Leaves the recommended settings as they are, for the case in which nothing is wrong.
void None(FakeSettings&) {}

INSTANTIATE_TEST_SUITE_P(
    Settings,
    SettingsChecksTest,
    ::testing::Values(
        SettingsCase{"AllRecommended", None, "good", "good", "good", "good", 0, ""},
        // Setting 1, ContigFileAllocSize.
        SettingsCase{"ClusterOff",
                     [](FakeSettings& s) {
                       // A number other than the wanted one gives the same result as a missing
                       // value: the row is off and counts as one problem.
                       s.Set(RootKey::LocalMachine, kFileSystem, "ContigFileAllocSize", FakeSettings::DWord(100));
                     },
                     "off", "good", "good", "good", 1, ""},
        SettingsCase{"ClusterAbsentNtfsStillRead",
                     [](FakeSettings& s) { s.Remove(RootKey::LocalMachine, kFileSystem, "ContigFileAllocSize"); },
                     "off", "good", "good", "good", 1, ""},
        SettingsCase{"FileSystemKeyMissing",
                     [](FakeSettings& s) { s.RemoveKey(RootKey::LocalMachine, kFileSystem); },
                     "off", "off", "good", "good", 2, ""},
        SettingsCase{"ClusterAsText",
                     [](FakeSettings& s) {
                       // The digits are not converted: text where a number belongs is an error,
                       // not a setting that is off. As this is the first setting, none of the four
                       // rows is marked and nothing is counted.
                       s.Set(RootKey::LocalMachine, kFileSystem, "ContigFileAllocSize", FakeSettings::String("200"));
                     },
                     "start", "start", "start", "start", 0, "Invalid data type for 'ContigFileAllocSize'"},
        // Setting 2, NtfsDisableLastAccessUpdate.
        SettingsCase{"NtfsOff",
                     [](FakeSettings& s) {
                       s.Set(RootKey::LocalMachine, kFileSystem, "NtfsDisableLastAccessUpdate", FakeSettings::DWord(0));
                     },
                     "good", "off", "good", "good", 1, ""},
        SettingsCase{"NtfsAbsent",
                     [](FakeSettings& s) { s.Remove(RootKey::LocalMachine, kFileSystem, "NtfsDisableLastAccessUpdate"); },
                     "good", "off", "good", "good", 1, ""},
        SettingsCase{"NtfsAsLongBinary",
                     [](FakeSettings& s) {
                       // Eight bytes are more than a four-byte integer takes, so the read itself
                       // fails. The message therefore differs from the one for a wrong type. The
                       // cluster row was done before and keeps its good mark.
                       s.Set(RootKey::LocalMachine, kFileSystem, "NtfsDisableLastAccessUpdate",
                             FakeSettings::Raw(platform::kRegBinary, std::string(8, '\1')));
                     },
                     "good", "start", "start", "start", 0, "Failed to get data for 'NtfsDisableLastAccessUpdate'"},
        // Setting 3, Enable: exactly "Y".
        SettingsCase{"BootLowerCase",
                     [](FakeSettings& s) { s.Set(RootKey::LocalMachine, kDfrg, "Enable", FakeSettings::String("y")); },
                     "good", "good", "off", "good", 1, ""},
        SettingsCase{"BootTrailingBlank",
                     [](FakeSettings& s) { s.Set(RootKey::LocalMachine, kDfrg, "Enable", FakeSettings::String("Y ")); },
                     "good", "good", "off", "good", 1, ""},
        SettingsCase{"BootYes",
                     [](FakeSettings& s) { s.Set(RootKey::LocalMachine, kDfrg, "Enable", FakeSettings::String("Yes")); },
                     "good", "good", "off", "good", 1, ""},
        SettingsCase{"BootEmptyData",
                     [](FakeSettings& s) {
                       // A text value with no bytes at all, not even a terminator. It counts as a
                       // text other than "Y", so the row is off and no error is raised.
                       s.Set(RootKey::LocalMachine, kDfrg, "Enable", FakeSettings::Raw(platform::kRegSz, ""));
                     },
                     "good", "good", "off", "good", 1, ""},
        SettingsCase{"BootExpandableY",
                     [](FakeSettings& s) {
                       // The length is passed so that the terminating NUL becomes part of the
                       // stored data. An expandable string is accepted like a plain one.
                       s.Set(RootKey::LocalMachine, kDfrg, "Enable",
                             FakeSettings::Raw(platform::kRegExpandSz, std::string("Y\0", 2)));
                     },
                     "good", "good", "good", "good", 0, ""},
        SettingsCase{"BootCutAtNul",
                     [](FakeSettings& s) {
                       // The data is five bytes long, but the text ends at the first NUL. What is
                       // compared is "Y", and the "es" behind it doesn't matter.
                       s.Set(RootKey::LocalMachine, kDfrg, "Enable",
                             FakeSettings::Raw(platform::kRegSz, std::string("Y\0es\0", 5)));
                     },
                     "good", "good", "good", "good", 0, ""},
        SettingsCase{"BootKeyMissing",
                     [](FakeSettings& s) { s.RemoveKey(RootKey::LocalMachine, kDfrg); },
                     "good", "good", "off", "good", 1, ""},
        // The key of settings 1 and 2 stays open; its own "Enable" is never taken.
        SettingsCase{"BootKeyMissingEarlierKeyHoldsEnable",
                     [](FakeSettings& s) {
                       s.RemoveKey(RootKey::LocalMachine, kDfrg);
                       // With "Y" in the key opened before, a check that read on without noticing
                       // the failed open would show a good mark here.
                       s.Set(RootKey::LocalMachine, kFileSystem, "Enable", FakeSettings::String("Y"));
                     },
                     "good", "good", "off", "good", 1, ""},
        SettingsCase{"BootAsNumber",
                     [](FakeSettings& s) { s.Set(RootKey::LocalMachine, kDfrg, "Enable", FakeSettings::DWord(1)); },
                     "good", "good", "start", "start", 0, "Invalid data type for 'Enable'"},
        // Setting 4, NoDriveTypeAutoRun, below the user's root.
        SettingsCase{"AutorunOff",
                     [](FakeSettings& s) {
                       // The value is there and has the right type, but the number isn't the
                       // wanted one: off, as when it is absent.
                       s.Set(RootKey::CurrentUser, kExplorer, "NoDriveTypeAutoRun", FakeSettings::DWord(0x91));
                     },
                     "good", "good", "good", "off", 1, ""},
        SettingsCase{"AutorunAbsent",
                     [](FakeSettings& s) { s.Remove(RootKey::CurrentUser, kExplorer, "NoDriveTypeAutoRun"); },
                     "good", "good", "good", "off", 1, ""},
        SettingsCase{"AutorunKeyMissing",
                     [](FakeSettings& s) { s.RemoveKey(RootKey::CurrentUser, kExplorer); },
                     "good", "good", "good", "off", 1, ""},
        SettingsCase{"AutorunOnlyBelowTheMachineRoot",
                     [](FakeSettings& s) {
                       // The user's key has to go first. Then the value below the machine root is
                       // the only one left, and the row must still be off.
                       s.RemoveKey(RootKey::CurrentUser, kExplorer);
                       s.Set(RootKey::LocalMachine, kExplorer, "NoDriveTypeAutoRun", FakeSettings::DWord(149));
                     },
                     "good", "good", "good", "off", 1, ""},
        SettingsCase{"AutorunAsShortBinary",
                     [](FakeSettings& s) {
                       // Four bytes fit an integer, so the read succeeds and the value's type is
                       // what gets refused. The eight bytes of the next case fail earlier, with
                       // the other message.
                       s.Set(RootKey::CurrentUser, kExplorer, "NoDriveTypeAutoRun",
                             FakeSettings::Raw(platform::kRegBinary, std::string("\x95\0\0\0", 4)));
                     },
                     "good", "good", "good", "start", 0, "Invalid data type for 'NoDriveTypeAutoRun'"},
        SettingsCase{"AutorunAsLongBinary",
                     [](FakeSettings& s) {
                       // The length argument matters here too: eight NUL bytes are stored, not an
                       // empty string.
                       s.Set(RootKey::CurrentUser, kExplorer, "NoDriveTypeAutoRun",
                             FakeSettings::Raw(platform::kRegBinary, std::string(8, '\0')));
                     },
                     "good", "good", "good", "start", 0, "Failed to get data for 'NoDriveTypeAutoRun'"},
        SettingsCase{"ThreeOff",
                     [](FakeSettings& s) {
                       // Problems add up over the settings: cluster, NTFS and autorun give 3,
                       // while the boot row between them stays good.
                       s.Remove(RootKey::LocalMachine, kFileSystem, "ContigFileAllocSize");
                       s.Set(RootKey::LocalMachine, kFileSystem, "NtfsDisableLastAccessUpdate", FakeSettings::DWord(0));
                       s.Set(RootKey::CurrentUser, kExplorer, "NoDriveTypeAutoRun", FakeSettings::DWord(0x91));
                     },
                     "off", "off", "good", "off", 3, ""}),
    [](const ::testing::TestParamInfo<SettingsCase>& setting) { return std::string(setting.param.name); });

TEST(SettingsChecks, ReadsOnlyAndInOrder) {
  FakeSettings settings;
  fake::SetRecommendedSettings(settings);
  ReportWindow window;
  AssessmentTallies tallies;
  CheckWindowsSettings(window, tallies, settings);
  // The paths are logged as the check spells them, and the spellings differ: the first open has no
  // leading backslash, the second opens the same key with one, and the Explorer path ends in one.
  // The key is closed before the root changes to the user's.
  const std::vector<std::string> expected = {
      "root HKLM",
      "open System\\CurrentControlSet\\Control\\FileSystem",
      "exists ContigFileAllocSize",
      "integer ContigFileAllocSize",
      "open \\System\\CurrentControlSet\\Control\\FileSystem",
      "exists NtfsDisableLastAccessUpdate",
      "integer NtfsDisableLastAccessUpdate",
      "open \\SOFTWARE\\Microsoft\\Dfrg\\BootOptimizeFunction",
      "exists Enable",
      "string Enable",
      "close",
      "root HKCU",
      "open \\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\",
      "exists NoDriveTypeAutoRun",
      "integer NoDriveTypeAutoRun",
  };
  // The whole log is compared, so one more logged call, one fewer or a different order fails the
  // test.
  EXPECT_EQ(settings.log, expected);
}

TEST(SettingsChecks, ClearSettingsBlockShowsEveryGoodMark) {
  FakeSettings settings;
  // Only the FileSystem key is added, without values; the keys of settings 3 and 4 don't exist.
  // That turns all four rows off.
  settings.AddKey(RootKey::LocalMachine, kFileSystem);  // every value absent
  ReportWindow window;
  AssessmentTallies tallies;
  // A score from elsewhere, set so that the end of the test can tell whether it is left alone.
  tallies.ProblemScore = 2;
  CheckWindowsSettings(window, tallies, settings);
  // Without four problems to begin with, the good marks below would prove nothing, so the test
  // stops here if the count is different.
  ASSERT_EQ(tallies.SettingsProblems, 4);

  ClearSettingsBlock(window, tallies);

  // Built from "good" alone, this also expects the four links to be gone. Progress keeps the 33
  // that the check set.
  Snapshot expected = Rows("good", "good", "good", "good");
  expected["progress"] = "33";
  EXPECT_EQ(testing::Mismatches(testing::TakeSnapshot(window), expected), "");
  EXPECT_EQ(tallies.SettingsProblems, 0);
  EXPECT_EQ(tallies.ProblemScore, 2);
  // These are the four good marks that Rows names, looked up in the form itself, so the result
  // doesn't rest on the snapshot alone.
  for (const char* good : {"Image11", "Image24", "Image25", "Image26"}) {
    EXPECT_TRUE(window.form.Find(good)->Visible()) << good;
  }
}

}  // namespace
}  // namespace advisor
