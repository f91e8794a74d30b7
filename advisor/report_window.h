#pragma once

#include <vector>

#include "platform/forms/form.h"

namespace advisor {

extern const forms::FormLayout kReportWindowLayout;

// The report window's controls in table order, one entry each: its name and its
// layout row (written with advisor/layout_rows.h; report_window.cpp builds the
// table). The header picture is at the bottom, so the processor maker row lies
// over its lower edge. Within a row the marks follow each other bottom to top,
// and overlapping links likewise (Label28 over Label20; Label15, Label18, Label41).
#define ADVISOR_REPORT_WINDOW_CONTROLS(X)                                                                          \
  X(Image10, Picture({0, 0, 441, 137}, IDB_BANNER))                                                                \
  X(Label29, Heading(56, 16, 192, "Вас приветствует советник!"))                                                   \
  X(Label30, WrappedText({56, 48, 361, 32},                                                                        \
                         "Для детальной информации нажмите кнопку ссылку \"совет\" рядом с проблемной строкой. ")) \
  /* Processor maker row. */                                                                                       \
  X(Label11, Text(96, 115, 175, "Производитель прооцессора "))                                                     \
  X(Label12, Text(328, 115, 70, kNoData))                                                                          \
  X(Image23, Mark(64, 112, MarkKind::Bad, true))                                                                   \
  X(Image22, Mark(64, 112, MarkKind::Good, true))                                                                  \
  /* Clock row: the core count, the clock, marks and advice. */                                                    \
  X(Label5, Text(96, 141, 178, "Тактовая частота процессора"))                                                     \
  X(Label24, Text(280, 141, 4, ""))                                                                                \
  X(Label1, Text(328, 141, 70, kNoData))                                                                           \
  X(Image1, Mark(64, 136, MarkKind::Good, true))                                                                   \
  X(Image16, Mark(64, 136, MarkKind::Warning, false))                                                              \
  X(Image2, Mark(64, 136, MarkKind::Bad, true))                                                                    \
  X(Label16, Link(16, 140, kAdviceWidth, kAdvice, forms::kBlue))                                                   \
  /* Multimedia row. */                                                                                            \
  X(Label13, Text(96, 164, 257, "Мультимедийные возможности процессора"))                                          \
  X(Image20, Mark(64, 160, MarkKind::Good, true))                                                                  \
  X(Image21, Mark(64, 160, MarkKind::Bad, true))                                                                   \
  X(Label25, Link(8, 164, 7, "2", kRed))                                                                           \
  X(Label19, Link(16, 164, kAdviceWidth, kAdvice, forms::kBlue))                                                   \
  /* Resolution row: width, "X", height. */                                                                        \
  X(Label14, Text(96, 188, 117, "Разрешение экрана"))                                                              \
  X(Label22, Text(328, 184, 7, "_"))                                                                               \
  X(Label23, Text(368, 184, 8, "X"))                                                                               \
  X(Label21, Text(384, 184, 7, "_"))                                                                               \
  X(Image17, Mark(64, 184, MarkKind::Bad, true))                                                                   \
  X(Image18, Mark(64, 184, MarkKind::Warning, false))                                                              \
  X(Image19, Mark(64, 184, MarkKind::Good, false))                                                                 \
  X(Label20, Link(16, 188, kAdviceWidth, kAdvice, forms::kBlue))                                                   \
  X(Label28, Link(16, 185, kAdviceWidth, kAdvice, forms::kBlue))                                                   \
  /* Memory row. */                                                                                                \
  X(Label4, Text(96, 212, 196, "Количество оперативной памяти"))                                                   \
  X(Label2, Text(328, 212, 70, kNoData))                                                                           \
  X(Image4, Mark(64, 208, MarkKind::Good, true))                                                                   \
  X(Image5, Mark(64, 208, MarkKind::Bad, true))                                                                    \
  X(Image14, Mark(64, 208, MarkKind::Warning, false))                                                              \
  X(Label17, Link(16, 212, kAdviceWidth, kAdvice, forms::kBlue))                                                   \
  /* OS row. */                                                                                                    \
  X(Label6, Text(96, 237, 184, "Версия операционной системы"))                                                     \
  X(Label3, Text(328, 237, 70, kNoData))                                                                           \
  X(Image3, Mark(64, 232, MarkKind::Good, true))                                                                   \
  X(Image6, Mark(64, 232, MarkKind::Bad, true))                                                                    \
  X(Image15, Mark(64, 232, MarkKind::Warning, false))                                                              \
  X(Label15, Link(16, 236, kAdviceWidth, kAdvice, forms::kBlue))                                                   \
  X(Label18, Link(16, 236, kAdviceWidth, kAdvice, kGreen))                                                         \
  X(Label41, Link(16, 236, kAdviceWidth, kAdvice, kGreen))                                                         \
  /* Video row. */                                                                                                 \
  X(Label9, Text(96, 261, 70, "Видеокарта"))                                                                       \
  X(Label10, Text(200, 261, 70, kNoData))                                                                          \
  X(Image12, Mark(64, 256, MarkKind::Good, true))                                                                  \
  X(Image13, Mark(64, 256, MarkKind::Bad, true))                                                                   \
  /* User row. */                                                                                                  \
  X(Label27, Text(96, 286, 111, "Имя пользователя"))                                                               \
  X(Label26, Text(328, 286, 70, kNoData))                                                                          \
  /* Settings box: autorun, cluster, NTFS access and boot defragmentation rows. */                                 \
  X(GroupBox2, GroupBox({40, 312, 337, 137}, "Советы о Windows:"))                                                 \
  X(Label31, Text(96, 28, 156, "Параметры безопасности ").In("GroupBox2"))                                         \
  X(Image11, Mark(64, 24, MarkKind::Good, true).In("GroupBox2"))                                                   \
  X(Image27, Mark(64, 24, MarkKind::Bad, true).In("GroupBox2"))                                                    \
  X(Label37, Link(24, 28, kAdviceWidth, kAdvice, forms::kBlue).In("GroupBox2"))                                    \
  X(Label32, Text(96, 52, 185, "Размер группированых файлов").In("GroupBox2"))                                     \
  X(Image24, Mark(64, 48, MarkKind::Good, true).In("GroupBox2"))                                                   \
  X(Image28, Mark(64, 48, MarkKind::Bad, true).In("GroupBox2"))                                                    \
  X(Label35, Link(24, 52, kAdviceWidth, kAdvice, forms::kBlue).In("GroupBox2"))                                    \
  X(Label33, Text(96, 76, 137, "Доступ к файлам NTFS").In("GroupBox2"))                                            \
  X(Image25, Mark(64, 72, MarkKind::Good, true).In("GroupBox2"))                                                   \
  X(Image29, Mark(64, 72, MarkKind::Bad, true).In("GroupBox2"))                                                    \
  X(Label36, Link(24, 76, kAdviceWidth, kAdvice, forms::kBlue).In("GroupBox2"))                                    \
  X(Label34, Text(96, 100, 177, "Загрузочная дефрагментация").In("GroupBox2"))                                     \
  X(Image26, Mark(64, 96, MarkKind::Good, true).In("GroupBox2"))                                                   \
  X(Image30, Mark(64, 96, MarkKind::Bad, true).In("GroupBox2"))                                                    \
  X(Label38, Link(24, 100, kAdviceWidth, kAdvice, forms::kBlue).In("GroupBox2"))                                   \
  /* Progress and the summary box. */                                                                              \
  X(ProgressBar1, ProgressBar({32, 464, 377, 17}))                                                                 \
  X(GroupBox1, GroupBox({32, 496, 273, 65}, "Итоги:"))                                                             \
  X(Label8, Text(8, 25, 92, "Итог проверки:").In("GroupBox1"))                                                     \
  X(Image9, Mark(112, 20, MarkKind::Good, false).In("GroupBox1"))                                                  \
  X(Image7, Mark(112, 20, MarkKind::Bad, true).In("GroupBox1"))                                                    \
  X(Image8, Mark(112, 20, MarkKind::Warning, false).In("GroupBox1"))                                               \
  X(Label7, Text(144, 25, 75, "Идет анализ").In("GroupBox1"))                                                      \
  X(Button2, Button({336, 528, 75, 33}, "Выход"))

// The report window `TForm4` as the assessment, the advice links and the
// window program see it: a member per control, named as in the list above.
// Every row's marks lie on one spot, stacked in table order; of the visible
// ones the topmost is seen.
struct ReportWindow {
  // Control identifiers of the children: 100 on, in table order.
  enum Id { kBeforeFirstId = forms::kFirstControlId - 1, ADVISOR_REPORT_WINDOW_CONTROLS(FORMS_CONTROL_ID) };
  // The layout table: a row per control, in list order.
  static const forms::ControlLayout kControls[];

  ReportWindow();
  ReportWindow(const ReportWindow&) = delete;
  ReportWindow& operator=(const ReportWindow&) = delete;

  forms::Form form;
  ADVISOR_REPORT_WINDOW_CONTROLS(FORMS_CONTROL_MEMBER)

  // Set when the assessment starts, so that later activations run nothing.
  bool assessmentStarted = false;
};

// The mark the user sees among `marks` (one row's marks, any order): the
// visible one latest in the stacking order; null when none is visible.
const forms::Control* SeenMark(forms::Form& form, const std::vector<const char*>& marks);

// The link that takes a click at (x, y) in client coordinates: the topmost
// shown link there. Hidden links take none; null when no shown link is there.
forms::Control* LinkAt(forms::Form& form, int x, int y);

}  // namespace advisor
