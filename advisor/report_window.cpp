#include "advisor/report_window.h"

#include <cstring>

#include "advisor/layout_rows.h"

namespace advisor {
namespace {

// What the rows of the window's table are written with.
using forms::Button;
using forms::GroupBox;
using forms::Picture;
using forms::ProgressBar;
using namespace rows;

}  // namespace

constexpr forms::ControlLayout ReportWindow::kControls[] = {ADVISOR_REPORT_WINDOW_CONTROLS(FORMS_CONTROL_ROW)};
static_assert(forms::BoxesPrecedeTheirControls(ReportWindow::kControls));

constexpr forms::FormLayout kReportWindowLayout =
    rows::Window("TForm4", "Советник Veltrana", 439, 571, ReportWindow::kControls);

ReportWindow::ReportWindow() : form(kReportWindowLayout) ADVISOR_REPORT_WINDOW_CONTROLS(FORMS_CONTROL_BINDING) {}

const forms::Control* SeenMark(forms::Form& form, const std::vector<const char*>& marks) {
  const forms::Control* seen = nullptr;
  for (const forms::Control& control : form.Controls()) {
    if (!control.Visible()) continue;
    for (const char* name : marks) {
      if (std::strcmp(control.Name(), name) == 0) seen = &control;
    }
  }
  return seen;
}

forms::Control* LinkAt(forms::Form& form, int x, int y) {
  std::vector<forms::Control>& controls = form.Controls();
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    if (it->Layout().kind == forms::Kind::Link && it->Visible() &&
        forms::Contains(forms::ClientRect(form.Layout(), it->Layout()), x, y))
      return &*it;
  }
  return nullptr;
}

}  // namespace advisor
