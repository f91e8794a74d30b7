#include "advisor/welcome_window.h"

#include "advisor/layout_rows.h"

namespace advisor {
namespace {

using forms::Button;
using forms::Picture;
using namespace rows;

#define ADVISOR_WELCOME_ROW(name, row) (row).Named(#name, WelcomeWindow::k##name),
constexpr forms::ControlLayout kControls[] = {ADVISOR_WELCOME_WINDOW_CONTROLS(ADVISOR_WELCOME_ROW)};
#undef ADVISOR_WELCOME_ROW

}  // namespace

constexpr forms::FormLayout kWelcomeWindowLayout = rows::Window("TForm1", "Приветствие", 523, 402, kControls);

WelcomeWindow::WelcomeWindow() : form(kWelcomeWindowLayout) ADVISOR_WELCOME_WINDOW_CONTROLS(FORMS_CONTROL_BINDING) {}

}  // namespace advisor
