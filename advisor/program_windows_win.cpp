#include "advisor/program_windows_win.h"

#include <memory>

#include "advisor/advice.h"
#include "advisor/registry_settings.h"

namespace advisor {

AdvisorWindows::AdvisorWindows(common::ProgramContext& context)
    : application_(context.application),
      dialogs_(context.dialogs),
      machine_(system_, files_),
      reportFrame_(context.application, report_.form),
      welcomeFrame_(context.application, welcome_.form) {
  welcomeFrame_.OnCommand(WelcomeWindow::kButton1, [this] { WelcomeButton1Click(); });
  welcomeFrame_.OnCommand(WelcomeWindow::kButton2, [this] { ExitClick(); });
  reportFrame_.OnCommand(ReportWindow::kButton2, [this] { ExitClick(); });
  reportFrame_.OnActivate([this] { ReportFormActivate(); });
  reportFrame_.OnLinkClick([this](int x, int y) { ReportLinkClick(x, y); });
  // Neither window has a close button and the program has no main window after
  // the splash: a close request from elsewhere ends the program as "Выход" does.
  welcomeFrame_.OnClose([this] { ExitClick(); });
  reportFrame_.OnClose([this] { ExitClick(); });
}

void AdvisorWindows::ShowAfterSplash() {
  welcome_.form.Show();
  welcome_.form.BringToFront();
}

// Showing the report window activates it, and its activation runs the
// assessment with its messages before the welcome window goes.
void AdvisorWindows::WelcomeButton1Click() {
  report_.form.Show();
  welcome_.form.Hide();
}

void AdvisorWindows::ExitClick() {
  application_.Terminate();
}

void AdvisorWindows::ReportFormActivate() {
  const Assessment run{report_, tallies_, machine_, dialogs_};
  FormActivate(run, [this] { return std::make_unique<RegistrySettings>(registry_); });
}

void AdvisorWindows::ReportLinkClick(int x, int y) {
  const forms::Control* link = LinkAt(report_.form, x, y);
  if (!link) return;
  if (const LinkHandler handler = LinkHandlerOf(link->Name())) handler(dialogs_);
}

}  // namespace advisor
