#pragma once

#include <string>
#include <vector>

#include "autoclean/finding_list.h"
#include "autoclean/findings.h"
#include "autoclean/fix_command.h"
#include "autoclean/registry_scan.h"
#include "platform/forms/form.h"

namespace autoclean {

extern const forms::FormLayout kMainWindowLayout;

// The main window's controls in table order, one entry each: its name and its
// layout row (main_window.cpp builds the table). The banner is at the bottom,
// the labels over it, the buttons last so that "Выход" precedes "Устранить
// проблемы" in the tab order.
#define AUTOCLEAN_MAIN_WINDOW_CONTROLS(X)                                                                            \
  X(Image3, Picture({-176, -24, 561, 105}, IDB_BANNER))                                                              \
  X(Label6, Label({8, 8, 297, 25}, "Вас приветствует модуль автоочистки").Font(-15).Colour(forms::kBlue).WordWrap()) \
  X(Label7,                                                                                                          \
    Label({16, 32, 263, 26}, "Этот модуль автоматически и без лишних движений мыши поможит вам исправить проблемы.") \
        .WordWrap())                                                                                                 \
  X(Panel1, Panel({0, 64, 313, 65}, "Быстрая очистка"))                                                              \
  X(Label3, Label({8, 136, 169, 13}, "Программа сможет высвободить:"))                                               \
  X(Label2, Label({192, 136, 6, 13}, "0"))                                                                           \
  X(Label8, Label({8, 152, 152, 13}, "Исправит неверных ярлыков:"))                                                  \
  X(Label9, Label({192, 152, 6, 13}, "0"))                                                                           \
  X(Label4, Label({8, 168, 154, 13}, "Исправит логических ошибок:"))                                                 \
  X(Label1, Label({192, 168, 6, 13}, "0"))                                                                           \
  X(Image1, Picture({16, 188, 33, 33}, IDB_BUSY))                                                                    \
  X(Image2, Picture({16, 188, 33, 33}, IDB_DONE).Hidden())                                                           \
  X(Label5,                                                                                                          \
    Label({56, 184, 184, 39}, "Программа ищет ошибки, это может занять продолжительное время, будьте терпеливы...")  \
        .WordWrap())                                                                                                 \
  X(ProgressBar1, ProgressBar({16, 240, 281, 17}))                                                                   \
  X(Button1, Button({224, 272, 75, 33}, "Выход"))                                                                    \
  X(Button2, Button({16, 272, 121, 33}, "Устранить проблемы"))

// The main window `TForm1` as the procedures see it: a member per visible
// control, named as in the list above. What it shows of the findings is
// derived from them (Findings), which the window's owner keeps beside it.
struct MainWindow {
  // Control identifiers of the children (kFirstControlId on, in table order)
  // and of the menu command.
  enum Id {
    kBeforeFirstId = forms::kFirstControlId - 1,
    AUTOCLEAN_MAIN_WINDOW_CONTROLS(FORMS_CONTROL_ID) kMenuN1 = 200
  };
  // The layout table: a row per control, in list order.
  static const forms::ControlLayout kControls[];

  MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  forms::Form form;
  AUTOCLEAN_MAIN_WINDOW_CONTROLS(FORMS_CONTROL_MEMBER)
};

// The temporary-file scan's result shown: the step it names in Panel1 and
// ProgressBar1 once it has walked a folder, and the megabytes in Label2, with
// the user's decimal separator.
void ShowTempFiles(MainWindow& window, const TempFiles& temp, char decimalSeparator);

// The number of broken shortcuts shown in Label9.
void ShowShortcuts(MainWindow& window, const Shortcuts& shortcuts);

// How the registry scan's progress shows in the window.
RegistryScanDisplay RegistryScanDisplayOf(MainWindow& window);

// "Устранить проблемы": runs the fix (FixFindings) with its progress in
// ProgressBar1, empties the registry findings, shows the closing message,
// which counts what was left, and ends the program. Button2 is disabled while
// the fix runs, and a call while it is disabled does nothing, so the fix never
// runs inside itself. An error raised by the fix ends the command there,
// leaving the program running and Button2 enabled again.
void Button2Click(MainWindow& window, Findings& findings, const CleanerServices& cleaner);

// The hidden work lists the window owns, as the rows of text their formats
// give: the same rows in the same order, derived from the findings.
using TextList = std::vector<std::string>;

// One row of a hidden report list: its caption and its sub-items.
struct ListRow {
  std::string caption;
  std::vector<std::string> subItems;

  bool operator==(const ListRow& other) const { return caption == other.caption && subItems == other.subItems; }
};
using RowList = std::vector<ListRow>;

// TempFileList: the path of every file, then the three summary rows (an empty
// row, the rule, the total), the total with the user's decimal separator.
TextList TempFileListRows(const TempFiles& temp, char decimalSeparator);
extern const char kTempSummaryRule[];
constexpr int kTempSummaryRows = 3;

// ShortcutFindings: "Ошибка ярлыка" and the shortcut file's path.
ListRow ShortcutFindingRow(const BrokenShortcut& shortcut);
RowList ShortcutFindingRows(const Shortcuts& shortcuts);

// RegistryFindings: the caption of the finding's kind, then the extension
// key's name or the value's text, the hive, the key path and the value name.
ListRow RegistryFindingRow(const RegistryFinding& finding);
RowList RegistryFindingRows(const std::vector<RegistryFinding>& findings);

}  // namespace autoclean
