#pragma once

#include "advisor/assessment.h"
#include "advisor/report_window.h"
#include "advisor/system_machine.h"
#include "advisor/welcome_window.h"
#include "common/program_win.h"
#include "platform/forms/form_window_win.h"
#include "platform/win32/file_lookup_win.h"
#include "platform/win32/registry_values_win.h"
#include "platform/win32/system_info_win.h"

namespace advisor {

// The advisor's windows after the splash: the report window `TForm4`, then the
// welcome window `TForm1`, both made hidden, and the handlers that move the
// user from one to the other, run the assessment and answer the advice links.
// It changes nothing, so it looks at the machine through read-only seams alone.
class AdvisorWindows : public common::ProgramWindows {
 public:
  explicit AdvisorWindows(common::ProgramContext& context);
  AdvisorWindows(const AdvisorWindows&) = delete;
  AdvisorWindows& operator=(const AdvisorWindows&) = delete;

  // The splash's tick shows the welcome window.
  void ShowAfterSplash() override;

 private:
  void WelcomeButton1Click();
  void ExitClick();
  void ReportFormActivate();
  void ReportLinkClick(int x, int y);

  platform::Win32Application& application_;
  platform::Dialogs& dialogs_;
  platform::Win32RegistryValues registry_;
  platform::Win32FileLookup files_;
  platform::Win32SystemInfo system_;
  SystemMachine machine_;
  AssessmentTallies tallies_;
  ReportWindow report_;
  WelcomeWindow welcome_;
  forms::FormWindow reportFrame_;
  forms::FormWindow welcomeFrame_;
};

}  // namespace advisor
