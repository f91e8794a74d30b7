#include <cstdint>

#include "advisor/assessment.h"

namespace advisor {
namespace {

using platform::RootKey;

struct Setting {
  const char* key;
  const char* value;
  bool integer;         // read as a 32-bit integer, else as text
  std::int32_t number;  // the recommended integer
  const char* text;     // the recommended text
};

// Settings 1 to 3 below the machine's root, in the order they are read. The
// first path is relative, taken from the root because no key is open yet.
constexpr Setting kMachineSettings[] = {
    {"System\\CurrentControlSet\\Control\\FileSystem", "ContigFileAllocSize", true, 200, nullptr},
    {"\\System\\CurrentControlSet\\Control\\FileSystem", "NtfsDisableLastAccessUpdate", true, 1, nullptr},
    {"\\SOFTWARE\\Microsoft\\Dfrg\\BootOptimizeFunction", "Enable", false, 0, "Y"},
};

// Setting 4, below the user's root; the key meant is "Explorer".
constexpr Setting kUserSetting = {"\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\",
                                  "NoDriveTypeAutoRun", true, 149, nullptr};

// A key that cannot be opened counts as an absent value: the value of the key
// still open from an earlier setting is never looked at.
bool AtRecommendedValue(const Setting& setting, SettingsSource& settings) {
  if (!settings.OpenKeyReadOnly(setting.key) || !settings.ValueExists(setting.value)) return false;
  if (setting.integer) return settings.ReadInteger(setting.value) == setting.number;
  return settings.ReadString(setting.value) == setting.text;
}

// A setting and the row of the settings box that shows it.
struct SettingRow {
  const Setting& setting;
  forms::Control& badMark;
  forms::Control& link;
};

void Check(const SettingRow& row, AssessmentTallies& tallies, SettingsSource& settings) {
  if (AtRecommendedValue(row.setting, settings)) {
    row.badMark.SetVisible(false);
    return;
  }
  row.link.SetVisible(true);
  row.badMark.SetVisible(true);
  ++tallies.SettingsProblems;
}

}  // namespace

void CheckWindowsSettings(ReportWindow& window, AssessmentTallies& tallies, SettingsSource& settings) {
  const SettingRow machineRows[] = {
      {kMachineSettings[0], window.Image28, window.Label35},
      {kMachineSettings[1], window.Image29, window.Label36},
      {kMachineSettings[2], window.Image30, window.Label38},
  };
  settings.SetRootKey(RootKey::LocalMachine);
  for (const SettingRow& row : machineRows) Check(row, tallies, settings);
  settings.CloseKey();
  settings.SetRootKey(RootKey::CurrentUser);
  Check({kUserSetting, window.Image27, window.Label37}, tallies, settings);
  window.ProgressBar1.SetPosition(33);
}

void ClearSettingsBlock(ReportWindow& window, AssessmentTallies& tallies) {
  for (forms::Control* control : {&window.Image30, &window.Image29, &window.Image28, &window.Image27, &window.Label37,
                                  &window.Label36, &window.Label35, &window.Label38}) {
    control->SetVisible(false);
  }
  tallies.SettingsProblems = 0;
}

}  // namespace advisor
