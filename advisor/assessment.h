#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "advisor/machine.h"
#include "advisor/report_window.h"
#include "advisor/settings_source.h"
#include "platform/dialogs.h"

namespace advisor {

// The program-wide counters of the assessment, all 0 when the program starts.
struct AssessmentTallies {
  std::int32_t ProblemScore = 0;        // weighted hardware and OS problems; makes the verdict
  std::int32_t WeakHardwarePoints = 0;  // evidence against a newer Windows
  std::int32_t SettingsProblems = 0;    // settings not at their recommended value
  std::int32_t PowerPlanSigns = 0;      // signs that a power plan lowers the clock
};

// What the steps of a run read and write. Each step only sets texts, shows or
// hides marks and links, moves the progress bar, shows modal messages and adds
// to the tallies.
struct Assessment {
  ReportWindow& window;
  AssessmentTallies& tallies;
  Machine& machine;
  platform::Dialogs& dialogs;
};

// The four settings of the settings box, then the progress bar at 33. A value
// that exists but cannot be read in its setting's form raises
// platform::RegistryError, ending the run there.
void CheckWindowsSettings(ReportWindow& window, AssessmentTallies& tallies, SettingsSource& settings);

// Hides the settings box's bad marks and links, so that every row shows its
// good mark, and zeroes SettingsProblems.
void ClearSettingsBlock(ReportWindow& window, AssessmentTallies& tallies);

// The steps of the machine rows, in the order the run calls them. The OS step
// gives the OS name and the memory step the total memory in bytes, which
// AdviseOsUpgrade and the run use later.
std::string AssessOperatingSystem(const Assessment& run);
void AssessProcessorClock(const Assessment& run);
void AssessVideoAdapter(const Assessment& run);
void AssessSse2(const Assessment& run);
std::uint64_t AssessMemory(const Assessment& run);
void AdviseOsUpgrade(const Assessment& run, const std::string& osName, std::uint64_t totalMemory);
void AssessScreenResolution(const Assessment& run);
void AssessProcessorVendor(const Assessment& run);
void AssessCoreCount(const Assessment& run);
void ShowUserName(const Assessment& run);

enum class Verdict { Excellent, Good, Fair, Poor };

// The verdict's message; once it is closed, its mark alone in the summary box,
// its word in Label7 and the progress bar at 100.
void ShowVerdict(const Assessment& run, Verdict verdict);

// The whole run: settings, machine rows, summary messages, autorun file and verdict.
void RunAssessment(const Assessment& run, SettingsSource& settings);

// The report window's activation. The first one runs the assessment, with a
// settings source made for the run; every later one (after each modal message,
// on coming back from another program) does nothing, even during the run.
void FormActivate(const Assessment& run, const std::function<std::unique_ptr<SettingsSource>()>& makeSettings);

}  // namespace advisor
