#include "advisor/welcome_window.h"

#include "advisor/layout_rows.h"

namespace advisor {
namespace {

// What the rows of the window's table are written with.
using forms::Button;
using forms::Picture;
using namespace rows;

}  // namespace

constexpr forms::ControlLayout WelcomeWindow::kControls[] = {ADVISOR_WELCOME_WINDOW_CONTROLS(FORMS_CONTROL_ROW)};

constexpr forms::FormLayout kWelcomeWindowLayout =
    rows::Window("TForm1", "Приветствие", 523, 402, WelcomeWindow::kControls);

WelcomeWindow::WelcomeWindow() : form(kWelcomeWindowLayout) ADVISOR_WELCOME_WINDOW_CONTROLS(FORMS_CONTROL_BINDING) {}

}  // namespace advisor
