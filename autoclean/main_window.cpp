#include "autoclean/main_window.h"

#include "resources/autoclean/resource_ids.h"

namespace autoclean {
namespace {

using forms::Button;
using forms::Label;
using forms::Panel;
using forms::Picture;
using forms::ProgressBar;

#define AUTOCLEAN_MAIN_WINDOW_ROW(name, row) (row).Named(#name, kId##name),
constexpr forms::ControlLayout kControls[] = {AUTOCLEAN_MAIN_WINDOW_CONTROLS(AUTOCLEAN_MAIN_WINDOW_ROW)};
#undef AUTOCLEAN_MAIN_WINDOW_ROW

}  // namespace

const forms::FormLayout kMainWindowLayout = forms::Window("TForm1", "Автоочистка", 312, 318)
                                                .At(551, 197)
                                                .Background(forms::kWhite)
                                                .Font("Tahoma", -11)
                                                .MenuBar("Свернуть в трей", kIdMenuN1)
                                                .Controls(kControls);

MainWindow::MainWindow() : form(kMainWindowLayout) AUTOCLEAN_MAIN_WINDOW_CONTROLS(FORMS_CONTROL_BINDING) {}

}  // namespace autoclean
