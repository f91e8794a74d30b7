#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/forms/form.h"
#include "platform/registry.h"

namespace autoclean {

extern const forms::FormLayout kMainWindowSpec;

// Control identifiers of the main window's children and its menu command.
enum ControlId {
  kIdImage3 = 100,
  kIdLabel6,
  kIdLabel7,
  kIdPanel1,
  kIdLabel3,
  kIdLabel2,
  kIdLabel8,
  kIdLabel9,
  kIdLabel4,
  kIdLabel1,
  kIdImage1,
  kIdImage2,
  kIdLabel5,
  kIdProgressBar1,
  kIdButton1,
  kIdButton2,
  kIdMenuN1 = 200,
};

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

// The main window `TForm1` as the procedures see it: its visible controls and
// the four hidden work lists it owns.
struct MainWindow {
  MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  forms::Form form;
  forms::Control& Image3;
  forms::Control& Label6;
  forms::Control& Label7;
  forms::Control& Panel1;
  forms::Control& Label3;
  forms::Control& Label2;
  forms::Control& Label8;
  forms::Control& Label9;
  forms::Control& Label4;
  forms::Control& Label1;
  forms::Control& Image1;
  forms::Control& Image2;
  forms::Control& Label5;
  forms::Control& ProgressBar1;
  forms::Control& Button2;
  forms::Control& Button1;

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
