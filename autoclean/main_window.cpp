#include "autoclean/main_window.h"

#include "resources/autoclean/resource_ids.h"

namespace autoclean {
namespace {

using forms::Button;
using forms::Label;
using forms::Panel;
using forms::Picture;
using forms::ProgressBar;

// Stacking order: the banner at the bottom, the labels over it, the buttons
// last so that "Выход" precedes "Устранить проблемы" in the tab order.
constexpr forms::ControlLayout kControls[] = {
    Picture("Image3", kIdImage3, {-176, -24, 561, 105}, IDB_BANNER),
    Label("Label6", kIdLabel6, {8, 8, 297, 25}, "Вас приветствует модуль автоочистки")
        .Font(-15)
        .Colour(forms::kBlue)
        .WordWrap(),
    Label("Label7",
          kIdLabel7,
          {16, 32, 263, 26},
          "Этот модуль автоматически и без лишних движений мыши поможит вам исправить проблемы.")
        .WordWrap(),
    Panel("Panel1", kIdPanel1, {0, 64, 313, 65}, "Быстрая очистка"),
    Label("Label3", kIdLabel3, {8, 136, 169, 13}, "Программа сможет высвободить:"),
    Label("Label2", kIdLabel2, {192, 136, 6, 13}, "0"),
    Label("Label8", kIdLabel8, {8, 152, 152, 13}, "Исправит неверных ярлыков:"),
    Label("Label9", kIdLabel9, {192, 152, 6, 13}, "0"),
    Label("Label4", kIdLabel4, {8, 168, 154, 13}, "Исправит логических ошибок:"),
    Label("Label1", kIdLabel1, {192, 168, 6, 13}, "0"),
    Picture("Image1", kIdImage1, {16, 188, 33, 33}, IDB_BUSY),
    Picture("Image2", kIdImage2, {16, 188, 33, 33}, IDB_DONE).Hidden(),
    Label("Label5",
          kIdLabel5,
          {56, 184, 184, 39},
          "Программа ищет ошибки, это может занять продолжительное время, будьте терпеливы...")
        .WordWrap(),
    ProgressBar("ProgressBar1", kIdProgressBar1, {16, 240, 281, 17}),
    Button("Button1", kIdButton1, {224, 272, 75, 33}, "Выход"),
    Button("Button2", kIdButton2, {16, 272, 121, 33}, "Устранить проблемы"),
};

}  // namespace

const forms::FormLayout kMainWindowSpec = forms::Window("TForm1", "Автоочистка", 312, 318)
                                              .At(551, 197)
                                              .Background(forms::kWhite)
                                              .Font("Tahoma", -11)
                                              .MenuBar("Свернуть в трей", kIdMenuN1)
                                              .Controls(kControls);

MainWindow::MainWindow()
    : form(kMainWindowSpec),
      Image3(forms::Bound<IndexOf(kControls, "Image3")>(form)),
      Label6(forms::Bound<IndexOf(kControls, "Label6")>(form)),
      Label7(forms::Bound<IndexOf(kControls, "Label7")>(form)),
      Panel1(forms::Bound<IndexOf(kControls, "Panel1")>(form)),
      Label3(forms::Bound<IndexOf(kControls, "Label3")>(form)),
      Label2(forms::Bound<IndexOf(kControls, "Label2")>(form)),
      Label8(forms::Bound<IndexOf(kControls, "Label8")>(form)),
      Label9(forms::Bound<IndexOf(kControls, "Label9")>(form)),
      Label4(forms::Bound<IndexOf(kControls, "Label4")>(form)),
      Label1(forms::Bound<IndexOf(kControls, "Label1")>(form)),
      Image1(forms::Bound<IndexOf(kControls, "Image1")>(form)),
      Image2(forms::Bound<IndexOf(kControls, "Image2")>(form)),
      Label5(forms::Bound<IndexOf(kControls, "Label5")>(form)),
      ProgressBar1(forms::Bound<IndexOf(kControls, "ProgressBar1")>(form)),
      Button2(forms::Bound<IndexOf(kControls, "Button2")>(form)),
      Button1(forms::Bound<IndexOf(kControls, "Button1")>(form)) {}

}  // namespace autoclean
