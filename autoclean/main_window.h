#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/forms/form.h"
#include "platform/registry.h"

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

// Control identifiers of the main window's children (100 on, in table order)
// and of its menu command.
#define AUTOCLEAN_MAIN_WINDOW_ID(name, row) kId##name,
enum ControlId { kIdBeforeFirst = 99, AUTOCLEAN_MAIN_WINDOW_CONTROLS(AUTOCLEAN_MAIN_WINDOW_ID) kIdMenuN1 = 200 };
#undef AUTOCLEAN_MAIN_WINDOW_ID

// An ordered list of text rows (a hidden list box).
using TextList = std::vector<std::string>;

// One row of a hidden report list: its caption and its sub-items.
struct ListRow {
  std::string caption;
  std::vector<std::string> subItems;
  // A registry finding's root, the one its hive sub-item names.
  platform::RootKey root = platform::RootKey::ClassesRoot;
};
using RowList = std::vector<ListRow>;

// A folder the temporary-file scan walked, as the fix command checks it again.
struct TempScanFolder {
  std::string folder;         // the walked folder, ending in "\"
  bool reparsePoint = false;  // whether the folder itself was a reparse point then
};

// The main window `TForm1` as the procedures see it: its visible controls (a
// member per control, named as in the list above) and the four hidden work
// lists it owns.
struct MainWindow {
  MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  forms::Form form;
  AUTOCLEAN_MAIN_WINDOW_CONTROLS(FORMS_CONTROL_MEMBER)

  TextList TempFileList;
  // How many leading rows of TempFileList name files; its summary rows follow.
  std::size_t TempFileCount = 0;
  // The folders the temporary-file scan walked, and for each file row of
  // TempFileList the one it was found below (an index into TempScanFolders).
  // A file row without one is not deleted.
  std::vector<TempScanFolder> TempScanFolders;
  std::vector<std::size_t> TempFileFolder;
  TextList ShortcutFileList;
  RowList ShortcutFindings;
  RowList RegistryFindings;
};

}  // namespace autoclean
