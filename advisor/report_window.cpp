#include "advisor/report_window.h"

#include <cstring>

#include "advisor/layout_rows.h"

namespace advisor {
namespace {

using forms::Button;
using forms::GroupBox;
using forms::Picture;
using forms::ProgressBar;
using namespace rows;
using W = ReportWindow;

constexpr int kAdviceWidth = 35;  // "Совет"
constexpr const char kAdvice[] = "Совет";
constexpr const char kNoData[] = "Нет данных";

// The header picture at the bottom, so the processor maker row lies over its
// lower edge. Within a row the marks follow each other bottom to top, and
// overlapping links likewise (Label28 over Label20; Label15, Label18, Label41).
constexpr forms::ControlLayout kControls[] = {
    Picture("Image10", W::kImage10, {0, 0, 441, 137}, IDB_BANNER),
    Heading("Label29", W::kLabel29, 56, 16, 192, "Вас приветствует советник!"),
    WrappedText("Label30",
                W::kLabel30,
                {56, 48, 361, 32},
                "Для детальной информации нажмите кнопку ссылку \"совет\" рядом с проблемной строкой. "),

    Text("Label11", W::kLabel11, 96, 115, 175, "Производитель прооцессора "),
    Text("Label12", W::kLabel12, 328, 115, 70, kNoData),
    Mark("Image23", W::kImage23, 64, 112, MarkKind::Bad, true),
    Mark("Image22", W::kImage22, 64, 112, MarkKind::Good, true),

    Text("Label5", W::kLabel5, 96, 141, 178, "Тактовая частота процессора"),
    Text("Label24", W::kLabel24, 280, 141, 4, ""),
    Text("Label1", W::kLabel1, 328, 141, 70, kNoData),
    Mark("Image1", W::kImage1, 64, 136, MarkKind::Good, true),
    Mark("Image16", W::kImage16, 64, 136, MarkKind::Warning, false),
    Mark("Image2", W::kImage2, 64, 136, MarkKind::Bad, true),
    Link("Label16", W::kLabel16, 16, 140, kAdviceWidth, kAdvice, forms::kBlue),

    Text("Label13", W::kLabel13, 96, 164, 257, "Мультимедийные возможности процессора"),
    Mark("Image20", W::kImage20, 64, 160, MarkKind::Good, true),
    Mark("Image21", W::kImage21, 64, 160, MarkKind::Bad, true),
    Link("Label25", W::kLabel25, 8, 164, 7, "2", kRed),
    Link("Label19", W::kLabel19, 16, 164, kAdviceWidth, kAdvice, forms::kBlue),

    Text("Label14", W::kLabel14, 96, 188, 117, "Разрешение экрана"),
    Text("Label22", W::kLabel22, 328, 184, 7, "_"),
    Text("Label23", W::kLabel23, 368, 184, 8, "X"),
    Text("Label21", W::kLabel21, 384, 184, 7, "_"),
    Mark("Image17", W::kImage17, 64, 184, MarkKind::Bad, true),
    Mark("Image18", W::kImage18, 64, 184, MarkKind::Warning, false),
    Mark("Image19", W::kImage19, 64, 184, MarkKind::Good, false),
    Link("Label20", W::kLabel20, 16, 188, kAdviceWidth, kAdvice, forms::kBlue),
    Link("Label28", W::kLabel28, 16, 185, kAdviceWidth, kAdvice, forms::kBlue),

    Text("Label4", W::kLabel4, 96, 212, 196, "Количество оперативной памяти"),
    Text("Label2", W::kLabel2, 328, 212, 70, kNoData),
    Mark("Image4", W::kImage4, 64, 208, MarkKind::Good, true),
    Mark("Image5", W::kImage5, 64, 208, MarkKind::Bad, true),
    Mark("Image14", W::kImage14, 64, 208, MarkKind::Warning, false),
    Link("Label17", W::kLabel17, 16, 212, kAdviceWidth, kAdvice, forms::kBlue),

    Text("Label6", W::kLabel6, 96, 237, 184, "Версия операционной системы"),
    Text("Label3", W::kLabel3, 328, 237, 70, kNoData),
    Mark("Image3", W::kImage3, 64, 232, MarkKind::Good, true),
    Mark("Image6", W::kImage6, 64, 232, MarkKind::Bad, true),
    Mark("Image15", W::kImage15, 64, 232, MarkKind::Warning, false),
    Link("Label15", W::kLabel15, 16, 236, kAdviceWidth, kAdvice, forms::kBlue),
    Link("Label18", W::kLabel18, 16, 236, kAdviceWidth, kAdvice, kGreen),
    Link("Label41", W::kLabel41, 16, 236, kAdviceWidth, kAdvice, kGreen),

    Text("Label9", W::kLabel9, 96, 261, 70, "Видеокарта"),
    Text("Label10", W::kLabel10, 200, 261, 70, kNoData),
    Mark("Image12", W::kImage12, 64, 256, MarkKind::Good, true),
    Mark("Image13", W::kImage13, 64, 256, MarkKind::Bad, true),

    Text("Label27", W::kLabel27, 96, 286, 111, "Имя пользователя"),
    Text("Label26", W::kLabel26, 328, 286, 70, kNoData),

    GroupBox("GroupBox2", W::kGroupBox2, {40, 312, 337, 137}, "Советы о Windows:"),
    Text("Label31", W::kLabel31, 96, 28, 156, "Параметры безопасности ").In("GroupBox2"),
    Mark("Image11", W::kImage11, 64, 24, MarkKind::Good, true).In("GroupBox2"),
    Mark("Image27", W::kImage27, 64, 24, MarkKind::Bad, true).In("GroupBox2"),
    Link("Label37", W::kLabel37, 24, 28, kAdviceWidth, kAdvice, forms::kBlue).In("GroupBox2"),
    Text("Label32", W::kLabel32, 96, 52, 185, "Размер группированых файлов").In("GroupBox2"),
    Mark("Image24", W::kImage24, 64, 48, MarkKind::Good, true).In("GroupBox2"),
    Mark("Image28", W::kImage28, 64, 48, MarkKind::Bad, true).In("GroupBox2"),
    Link("Label35", W::kLabel35, 24, 52, kAdviceWidth, kAdvice, forms::kBlue).In("GroupBox2"),
    Text("Label33", W::kLabel33, 96, 76, 137, "Доступ к файлам NTFS").In("GroupBox2"),
    Mark("Image25", W::kImage25, 64, 72, MarkKind::Good, true).In("GroupBox2"),
    Mark("Image29", W::kImage29, 64, 72, MarkKind::Bad, true).In("GroupBox2"),
    Link("Label36", W::kLabel36, 24, 76, kAdviceWidth, kAdvice, forms::kBlue).In("GroupBox2"),
    Text("Label34", W::kLabel34, 96, 100, 177, "Загрузочная дефрагментация").In("GroupBox2"),
    Mark("Image26", W::kImage26, 64, 96, MarkKind::Good, true).In("GroupBox2"),
    Mark("Image30", W::kImage30, 64, 96, MarkKind::Bad, true).In("GroupBox2"),
    Link("Label38", W::kLabel38, 24, 100, kAdviceWidth, kAdvice, forms::kBlue).In("GroupBox2"),

    ProgressBar("ProgressBar1", W::kProgressBar1, {32, 464, 377, 17}),
    GroupBox("GroupBox1", W::kGroupBox1, {32, 496, 273, 65}, "Итоги:"),
    Text("Label8", W::kLabel8, 8, 25, 92, "Итог проверки:").In("GroupBox1"),
    Mark("Image9", W::kImage9, 112, 20, MarkKind::Good, false).In("GroupBox1"),
    Mark("Image7", W::kImage7, 112, 20, MarkKind::Bad, true).In("GroupBox1"),
    Mark("Image8", W::kImage8, 112, 20, MarkKind::Warning, false).In("GroupBox1"),
    Text("Label7", W::kLabel7, 144, 25, 75, "Идет анализ").In("GroupBox1"),
    Button("Button2", W::kButton2, {336, 528, 75, 33}, "Выход"),
};

bool Contains(const forms::Rect& r, int x, int y) {
  return x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
}

}  // namespace

constexpr forms::FormLayout kReportWindowSpec = rows::Window("TForm4", "Советник Veltrana", 439, 571, kControls);

ReportWindow::ReportWindow()
    : form(kReportWindowSpec),
      Label12(forms::Bound<forms::IndexOf(kControls, "Label12")>(form)),
      Image23(forms::Bound<forms::IndexOf(kControls, "Image23")>(form)),
      Image22(forms::Bound<forms::IndexOf(kControls, "Image22")>(form)),
      Label24(forms::Bound<forms::IndexOf(kControls, "Label24")>(form)),
      Label1(forms::Bound<forms::IndexOf(kControls, "Label1")>(form)),
      Image1(forms::Bound<forms::IndexOf(kControls, "Image1")>(form)),
      Image16(forms::Bound<forms::IndexOf(kControls, "Image16")>(form)),
      Image2(forms::Bound<forms::IndexOf(kControls, "Image2")>(form)),
      Label16(forms::Bound<forms::IndexOf(kControls, "Label16")>(form)),
      Image20(forms::Bound<forms::IndexOf(kControls, "Image20")>(form)),
      Image21(forms::Bound<forms::IndexOf(kControls, "Image21")>(form)),
      Label25(forms::Bound<forms::IndexOf(kControls, "Label25")>(form)),
      Label19(forms::Bound<forms::IndexOf(kControls, "Label19")>(form)),
      Label22(forms::Bound<forms::IndexOf(kControls, "Label22")>(form)),
      Label23(forms::Bound<forms::IndexOf(kControls, "Label23")>(form)),
      Label21(forms::Bound<forms::IndexOf(kControls, "Label21")>(form)),
      Image17(forms::Bound<forms::IndexOf(kControls, "Image17")>(form)),
      Image18(forms::Bound<forms::IndexOf(kControls, "Image18")>(form)),
      Image19(forms::Bound<forms::IndexOf(kControls, "Image19")>(form)),
      Label20(forms::Bound<forms::IndexOf(kControls, "Label20")>(form)),
      Label28(forms::Bound<forms::IndexOf(kControls, "Label28")>(form)),
      Label2(forms::Bound<forms::IndexOf(kControls, "Label2")>(form)),
      Image4(forms::Bound<forms::IndexOf(kControls, "Image4")>(form)),
      Image5(forms::Bound<forms::IndexOf(kControls, "Image5")>(form)),
      Image14(forms::Bound<forms::IndexOf(kControls, "Image14")>(form)),
      Label17(forms::Bound<forms::IndexOf(kControls, "Label17")>(form)),
      Label3(forms::Bound<forms::IndexOf(kControls, "Label3")>(form)),
      Image3(forms::Bound<forms::IndexOf(kControls, "Image3")>(form)),
      Image6(forms::Bound<forms::IndexOf(kControls, "Image6")>(form)),
      Image15(forms::Bound<forms::IndexOf(kControls, "Image15")>(form)),
      Label15(forms::Bound<forms::IndexOf(kControls, "Label15")>(form)),
      Label18(forms::Bound<forms::IndexOf(kControls, "Label18")>(form)),
      Label41(forms::Bound<forms::IndexOf(kControls, "Label41")>(form)),
      Label10(forms::Bound<forms::IndexOf(kControls, "Label10")>(form)),
      Image12(forms::Bound<forms::IndexOf(kControls, "Image12")>(form)),
      Image13(forms::Bound<forms::IndexOf(kControls, "Image13")>(form)),
      Label26(forms::Bound<forms::IndexOf(kControls, "Label26")>(form)),
      Image11(forms::Bound<forms::IndexOf(kControls, "Image11")>(form)),
      Image27(forms::Bound<forms::IndexOf(kControls, "Image27")>(form)),
      Label37(forms::Bound<forms::IndexOf(kControls, "Label37")>(form)),
      Image24(forms::Bound<forms::IndexOf(kControls, "Image24")>(form)),
      Image28(forms::Bound<forms::IndexOf(kControls, "Image28")>(form)),
      Label35(forms::Bound<forms::IndexOf(kControls, "Label35")>(form)),
      Image25(forms::Bound<forms::IndexOf(kControls, "Image25")>(form)),
      Image29(forms::Bound<forms::IndexOf(kControls, "Image29")>(form)),
      Label36(forms::Bound<forms::IndexOf(kControls, "Label36")>(form)),
      Image26(forms::Bound<forms::IndexOf(kControls, "Image26")>(form)),
      Image30(forms::Bound<forms::IndexOf(kControls, "Image30")>(form)),
      Label38(forms::Bound<forms::IndexOf(kControls, "Label38")>(form)),
      ProgressBar1(forms::Bound<forms::IndexOf(kControls, "ProgressBar1")>(form)),
      Image9(forms::Bound<forms::IndexOf(kControls, "Image9")>(form)),
      Image7(forms::Bound<forms::IndexOf(kControls, "Image7")>(form)),
      Image8(forms::Bound<forms::IndexOf(kControls, "Image8")>(form)),
      Label7(forms::Bound<forms::IndexOf(kControls, "Label7")>(form)),
      Button2(forms::Bound<forms::IndexOf(kControls, "Button2")>(form)) {}

forms::Rect ClientRect(forms::Form& form, const forms::Control& control) {
  forms::Rect rect = control.Layout().rect;
  if (const forms::Control* box = control.Layout().parent ? form.Find(control.Layout().parent) : nullptr) {
    const forms::Rect& outer = box->Layout().rect;
    rect.left += outer.left;
    rect.top += outer.top;
  }
  return rect;
}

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
    if (it->Layout().kind == forms::Kind::Link && it->Visible() && Contains(ClientRect(form, *it), x, y)) return &*it;
  }
  return nullptr;
}

}  // namespace advisor
