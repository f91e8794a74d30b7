#include "advisor/welcome_window.h"

#include "advisor/layout_rows.h"

namespace advisor {
namespace {

using forms::Button;
using forms::Picture;
using namespace rows;

// The side picture at the bottom, the header over it, the texts over both; the
// two pictures reach past the client area and are clipped by it. "Далее" comes
// first in the tab order.
constexpr forms::ControlLayout kControls[] = {
    Picture("Image1", WelcomeWindow::kImage1, {0, 0, 281, 409}, IDB_SIDE),
    Picture("Image2", WelcomeWindow::kImage2, {168, 0, 361, 145}, IDB_BANNER),
    Heading("Label1", WelcomeWindow::kLabel1, 216, 16, 192, "Вас приветствует советник!"),
    Text("Label3", WelcomeWindow::kLabel3, 208, 48, 254, "Прочтите внимательно и нажмите \"далее\"").Colour(kBlack),
    WrappedText("Label2",
                WelcomeWindow::kLabel2,
                {200, 104, 303, 96},
                "Этот модуль программы проведет анализ системы и выявит проблемы, тек же он подскажет пути "
                "решения. Узкие места вашей системы будут отмечены восклицательными знаками, и рядом с ними "
                "появится ссылка \"совет\" которая разъяснит суть проблемы.")
        .Colour(kBlack),
    WrappedText("Label4",
                WelcomeWindow::kLabel4,
                {200, 216, 255, 48},
                "Советник дает советы и не меняет ничего в вашей системе, как поступить решать вам.")
        .Colour(kBlack),
    Text("Label5", WelcomeWindow::kLabel5, 200, 272, 258, "Для продолжения нажмите кнопку \"Далее\"").Colour(kBlack),
    Button("Button1", WelcomeWindow::kButton1, {408, 360, 75, 33}, "Далее"),
    Button("Button2", WelcomeWindow::kButton2, {208, 360, 75, 33}, "Выход"),
};

}  // namespace

constexpr forms::FormLayout kWelcomeWindowSpec = rows::Window("TForm1", "Приветствие", 523, 402, kControls);

WelcomeWindow::WelcomeWindow()
    : form(kWelcomeWindowSpec),
      Button1(forms::Bound<forms::IndexOf(kControls, "Button1")>(form)),
      Button2(forms::Bound<forms::IndexOf(kControls, "Button2")>(form)) {}

}  // namespace advisor
