#pragma once

#include "platform/forms/form.h"

namespace advisor {

extern const forms::FormLayout kWelcomeWindowLayout;

// The welcome window's controls in table order, one entry each: its name and
// its layout row (written with advisor/layout_rows.h; welcome_window.cpp builds
// the table). The side picture is at the bottom, the header over it, the texts
// over both; the two pictures reach past the client area and are clipped by it.
// "Далее" comes first in the tab order.
#define ADVISOR_WELCOME_WINDOW_CONTROLS(X)                                                                                                           \
  X(Image1, Picture({0, 0, 281, 409}, IDB_SIDE))                                                                                                     \
  X(Image2, Picture({168, 0, 361, 145}, IDB_BANNER))                                                                                                 \
  X(Label1, Heading(216, 16, 192, "Вас приветствует советник!"))                                                                                     \
  X(Label3, Text(208, 48, 254, "Прочтите внимательно и нажмите \"далее\"").Colour(kBlack))                                                           \
  X(Label2, WrappedText({200, 104, 303, 96},                                                                                                         \
                        "Этот модуль программы проведет анализ системы и выявит проблемы, "   \
                        "тек же он подскажет пути решения. Узкие места вашей системы будут "   \
                        "отмечены восклицательными знаками, и рядом с ними появится ссылка " \
                        "\"совет\" которая разъяснит суть проблемы.")                                                                                \
                .Colour(kBlack))                                                                                                                     \
  X(Label4, WrappedText({200, 216, 255, 48},                                                                                                         \
                        "Советник дает советы и не меняет ничего в вашей системе, "                    \
                        "как поступить решать вам.")                                                                                                 \
                .Colour(kBlack))                                                                                                                     \
  X(Label5, Text(200, 272, 258, "Для продолжения нажмите кнопку \"Далее\"").Colour(kBlack))                                                          \
  X(Button1, Button({408, 360, 75, 33}, "Далее"))                                                                                                    \
  X(Button2, Button({208, 360, 75, 33}, "Выход"))

// The welcome window `TForm1`: "Далее" (Button1) and "Выход" (Button2), a
// member per control, named as in the list above.
struct WelcomeWindow {
  // Control identifiers of the children: 100 on, in table order.
  enum Id { kBeforeFirstId = forms::kFirstControlId - 1, ADVISOR_WELCOME_WINDOW_CONTROLS(FORMS_CONTROL_ID) };
  // The layout table: a row per control, in list order.
  static const forms::ControlLayout kControls[];

  WelcomeWindow();
  WelcomeWindow(const WelcomeWindow&) = delete;
  WelcomeWindow& operator=(const WelcomeWindow&) = delete;

  forms::Form form;
  ADVISOR_WELCOME_WINDOW_CONTROLS(FORMS_CONTROL_MEMBER)
};

}  // namespace advisor
