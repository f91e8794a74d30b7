#include "autoclean/main_window.h"

#include "resources/resource_ids.h"

namespace autoclean {
namespace {

using forms::Kind;
constexpr auto kText = forms::kWindowText;

// Stacking order: the banner at the bottom, the labels over it, the buttons
// last so that "Выход" precedes "Устранить проблемы" in the tab order.
const forms::ControlLayout kControls[] = {
    {"Image3", Kind::Picture, {-176, -24, 561, 105}, "", kIdImage3, 0, kText, true, true, false, IDB_BANNER},
    {"Label6",
     Kind::Label,
     {8, 8, 297, 25},
     "Вас приветствует модуль автоочистки",
     kIdLabel6,
     -15,
     forms::kBlue,
     true,
     true,
     true},
    {"Label7",
     Kind::Label,
     {16, 32, 263, 26},
     "Этот модуль автоматически и без лишних движений мыши поможит вам исправить проблемы.",
     kIdLabel7,
     0,
     kText,
     true,
     true,
     true},
    {"Panel1", Kind::Panel, {0, 64, 313, 65}, "Быстрая очистка", kIdPanel1},
    {"Label3", Kind::Label, {8, 136, 169, 13}, "Программа сможет высвободить:", kIdLabel3},
    {"Label2", Kind::Label, {192, 136, 6, 13}, "0", kIdLabel2},
    {"Label8", Kind::Label, {8, 152, 152, 13}, "Исправит неверных ярлыков:", kIdLabel8},
    {"Label9", Kind::Label, {192, 152, 6, 13}, "0", kIdLabel9},
    {"Label4", Kind::Label, {8, 168, 154, 13}, "Исправит логических ошибок:", kIdLabel4},
    {"Label1", Kind::Label, {192, 168, 6, 13}, "0", kIdLabel1},
    {"Image1", Kind::Picture, {16, 188, 33, 33}, "", kIdImage1, 0, kText, true, true, false, IDB_BUSY},
    {"Image2", Kind::Picture, {16, 188, 33, 33}, "", kIdImage2, 0, kText, false, true, false, IDB_DONE},
    {"Label5",
     Kind::Label,
     {56, 184, 184, 39},
     "Программа ищет ошибки, это может занять продолжительное время, будьте терпеливы...",
     kIdLabel5,
     0,
     kText,
     true,
     true,
     true},
    {"ProgressBar1", Kind::ProgressBar, {16, 240, 281, 17}, "", kIdProgressBar1},
    {"Button1", Kind::Button, {224, 272, 75, 33}, "Выход", kIdButton1},
    {"Button2", Kind::Button, {16, 272, 121, 33}, "Устранить проблемы", kIdButton2},
};

}  // namespace

const forms::FormLayout kMainWindowSpec = {
    "TForm1",
    "Автоочистка",
    forms::Frame::SingleNoSystemMenu,
    forms::Placement::Designed,
    551,
    197,
    312,
    318,
    forms::kWhite,
    "Tahoma",
    -11,
    "Свернуть в трей",
    kIdMenuN1,
    kControls,
    sizeof kControls / sizeof kControls[0],
};

MainWindow::MainWindow()
    : form(kMainWindowSpec),
      Image3(form.Get("Image3")),
      Label6(form.Get("Label6")),
      Label7(form.Get("Label7")),
      Panel1(form.Get("Panel1")),
      Label3(form.Get("Label3")),
      Label2(form.Get("Label2")),
      Label8(form.Get("Label8")),
      Label9(form.Get("Label9")),
      Label4(form.Get("Label4")),
      Label1(form.Get("Label1")),
      Image1(form.Get("Image1")),
      Image2(form.Get("Image2")),
      Label5(form.Get("Label5")),
      ProgressBar1(form.Get("ProgressBar1")),
      Button2(form.Get("Button2")),
      Button1(form.Get("Button1")) {}

}  // namespace autoclean
