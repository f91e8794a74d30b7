// The advisor's adapters over the platform: the settings source over the
// registry's single reads, and the machine over the probes and the file lookup.

#include <gtest/gtest.h>

#include "advisor/assessment.h"
#include "advisor/registry_settings.h"
#include "advisor/system_machine.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_system_info.h"
#include "platform/file_lookup.h"

namespace advisor {
namespace {

using platform::RootKey;

constexpr char kFileSystem[] = "System\\CurrentControlSet\\Control\\FileSystem";
constexpr char kDfrg[] = "SOFTWARE\\Microsoft\\Dfrg\\BootOptimizeFunction";
constexpr char kPolicies[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";

// The fake file system's existence test as the advisor's lookup, with paths
// the system will not let us look at.
class FakeLookup : public platform::FileLookup {
 public:
  explicit FakeLookup(platform::FileSystem& files) : files_(files) {}
  platform::Presence FindFile(const std::string& path) override {
    return path == kUnreadable ? platform::Presence::Unknown : files_.FindFile(path);
  }

  static constexpr char kUnreadable[] = "C:\\locked\\autorun.inf";

 private:
  platform::FileSystem& files_;
};

class RegistrySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry.SetDword(RootKey::LocalMachine, kFileSystem, "ContigFileAllocSize", 200);
    registry.SetDword(RootKey::LocalMachine, kFileSystem, "NtfsDisableLastAccessUpdate", 1);
    registry.SetString(RootKey::LocalMachine, kDfrg, "Enable", "Y");
    registry.SetDword(RootKey::CurrentUser, kPolicies, "NoDriveTypeAutoRun", 149);
    registry.AddKey(RootKey::CurrentUser, std::string(kPolicies) + "\\Sub");
    registry.opens.clear();
  }

  fake::FakeRegistry registry;
  fake::FakeRegistryValues values{registry};
  RegistrySettings settings{values};
};

TEST_F(RegistrySettingsTest, TheSettingsChecksReadEachSettingFromItsOwnKeyAndWriteNothing) {
  ReportWindow window;
  AssessmentTallies tallies;
  CheckWindowsSettings(window, tallies, settings);
  EXPECT_EQ(tallies.SettingsProblems, 0);
  for (const forms::Control* bad : {&window.Image27, &window.Image28, &window.Image29, &window.Image30}) {
    EXPECT_FALSE(bad->Visible()) << bad->Name();
  }
  EXPECT_EQ(window.ProgressBar1.Position(), 33);
  ASSERT_FALSE(registry.opens.empty());
  for (const fake::FakeRegistry::Open& open : registry.opens) EXPECT_EQ(open.access, fake::reg::kQueryValue);
  EXPECT_EQ(registry.OpenKeyCount(), 0);
}

TEST_F(RegistrySettingsTest, AValueOfTheWrongTypeRaisesTheReadErrorWithItsName) {
  registry.SetValue(RootKey::CurrentUser, kPolicies, "NoDriveTypeAutoRun", 3, std::string("\x95\0\0\0\0\0\0\0", 8));
  ReportWindow window;
  AssessmentTallies tallies;
  try {
    CheckWindowsSettings(window, tallies, settings);
    ADD_FAILURE() << "no error";
  } catch (const platform::RegistryError& e) {
    EXPECT_STREQ(e.what(), "Failed to get data for 'NoDriveTypeAutoRun'");
  }
  registry.SetString(RootKey::LocalMachine, kFileSystem, "ContigFileAllocSize", "200");
  EXPECT_THROW(CheckWindowsSettings(window, tallies, settings), platform::RegistryError);
}

TEST_F(RegistrySettingsTest, PathsAreAbsoluteWithABackslashElseBelowTheCurrentKey) {
  settings.SetRootKey(RootKey::CurrentUser);
  // With no key open, a relative path is taken from the root.
  ASSERT_TRUE(settings.OpenKeyReadOnly(std::string("\\") + kPolicies + "\\"));
  EXPECT_TRUE(settings.ValueExists("NoDriveTypeAutoRun"));
  EXPECT_EQ(settings.ReadInteger("NoDriveTypeAutoRun"), 149);
  // A failed open keeps the current key.
  EXPECT_FALSE(settings.OpenKeyReadOnly("Missing"));
  EXPECT_TRUE(settings.ValueExists("NoDriveTypeAutoRun"));
  // Relative to the current key, whose trailing backslash is no separator.
  ASSERT_TRUE(settings.OpenKeyReadOnly("Sub"));
  EXPECT_FALSE(settings.ValueExists("NoDriveTypeAutoRun"));
  ASSERT_TRUE(settings.OpenKeyReadOnly(std::string("\\") + kPolicies));
  // Changing the root closes the key.
  settings.SetRootKey(RootKey::LocalMachine);
  EXPECT_FALSE(settings.ValueExists("NoDriveTypeAutoRun"));
  EXPECT_EQ(settings.ReadString("Enable"), "");
  EXPECT_THROW(settings.ReadInteger("ContigFileAllocSize"), platform::RegistryError);
  ASSERT_TRUE(settings.OpenKeyReadOnly(kFileSystem));
  settings.CloseKey();
  EXPECT_FALSE(settings.ValueExists("ContigFileAllocSize"));
}

TEST(SystemMachineTest, AnswersFromTheSystemAndFilesNeverFolders) {
  fake::FakeSystemInfo system;
  system.totalMemory = 8ull << 30;
  system.displayDevice.reset();
  system.screen = {1600, 1200};
  system.version = platform::OsVersion{6, 1, 2};
  fake::FakeFileSystem files;
  files.AddVolume('C', 1);
  files.AddFolder("C:\\autorun.inf");
  files.AddFile("C:\\x\\autorun.inf");
  FakeLookup lookup(files);
  SystemMachine machine(system, lookup);
  EXPECT_EQ(machine.OsName(), "Windows 7");
  EXPECT_EQ(machine.TotalPhysicalMemory(), 8ull << 30);
  EXPECT_FALSE(machine.FirstDisplayDevice().has_value());
  EXPECT_EQ(machine.PrimaryScreenSize().width, 1600);
  EXPECT_EQ(machine.PrimaryScreenSize().height, 1200);
  EXPECT_FALSE(machine.FileExists("C:\\autorun.inf"));
  EXPECT_TRUE(machine.FileExists("C:\\x\\autorun.inf"));
  EXPECT_FALSE(machine.FileExists("C:\\y.inf"));
  EXPECT_FALSE(machine.FileExists(FakeLookup::kUnreadable));
}

}  // namespace
}  // namespace advisor
