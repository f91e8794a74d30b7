#include "autoclean/main_window.h"

#include "platform/text.h"
#include "resources/autoclean/resource_ids.h"

namespace autoclean {
namespace {

// What the rows of the window's table are written with.
using forms::Button;
using forms::Label;
using forms::Panel;
using forms::Picture;
using forms::ProgressBar;

}  // namespace

constexpr forms::ControlLayout MainWindow::kControls[] = {AUTOCLEAN_MAIN_WINDOW_CONTROLS(FORMS_CONTROL_ROW)};

const forms::FormLayout kMainWindowLayout = forms::Window("TForm1", "Автоочистка", 312, 318)
                                                .At(551, 197)
                                                .Background(forms::kWhite)
                                                .Font("Tahoma", -11)
                                                .MenuBar("Свернуть в трей", MainWindow::kMenuN1)
                                                .Controls(MainWindow::kControls);

MainWindow::MainWindow() : form(kMainWindowLayout) AUTOCLEAN_MAIN_WINDOW_CONTROLS(FORMS_CONTROL_BINDING) {}

const char kTempSummaryRule[] = "======================================================================";

namespace {

// The total of the temporary files as both Label2 and the summary row show it.
std::string TempTotalText(const TempFiles& temp, char decimalSeparator) {
  return platform::FormatFixed2(temp.TotalMb(), decimalSeparator);
}

}  // namespace

void ShowTempFiles(MainWindow& window, const TempFiles& temp, char decimalSeparator) {
  if (!temp.folders.empty()) {
    window.Panel1.SetText("Поиск временных файлов. Подождите...");
    window.ProgressBar1.SetPosition(20);
  }
  window.Label2.SetText(TempTotalText(temp, decimalSeparator) + " Мб");
}

void ShowShortcuts(MainWindow& window, const Shortcuts& shortcuts) {
  window.Label9.SetText(std::to_string(shortcuts.broken.size()));
}

RegistryScanDisplay RegistryScanDisplayOf(MainWindow& window) {
  RegistryScanDisplay display;
  display.status = [&window](const std::string& text) { window.Panel1.SetText(text); };
  display.progress = [&window](int position) { window.ProgressBar1.SetPosition(position); };
  display.count = [&window](std::int32_t count) { window.Label1.SetText(std::to_string(count)); };
  display.advice = [&window](const std::string& text) { window.Label5.SetText(text); };
  display.showFinishedMark = [&window] { window.Image2.SetVisible(true); };
  display.hideSearchingMark = [&window] { window.Image1.SetVisible(false); };
  display.enableFix = [&window] { window.Button2.SetEnabled(true); };
  return display;
}

void Button2Click(MainWindow& window, Findings& findings, const CleanerServices& cleaner) {
  if (!window.Button2.Enabled()) return;
  window.Button2.SetEnabled(false);
  FixOutcome outcome;
  try {
    outcome = FixFindings(findings, cleaner, [&window](int position) { window.ProgressBar1.SetPosition(position); });
  } catch (...) {
    window.Button2.SetEnabled(true);
    throw;
  }
  findings.registry.clear();
  cleaner.dialogs.ShowInformation(FixClosingMessage(outcome.left));
  cleaner.application.Terminate();
}

TextList TempFileListRows(const TempFiles& temp, char decimalSeparator) {
  TextList rows;
  rows.reserve(temp.files.size() + kTempSummaryRows);
  for (const TempFile& file : temp.files) rows.push_back(file.path);
  rows.push_back("");
  rows.push_back(kTempSummaryRule);
  rows.push_back(TempTotalText(temp, decimalSeparator) + "Мб. возможно освободить. (Приблизительно)");
  return rows;
}

ListRow ShortcutFindingRow(const BrokenShortcut& shortcut) {
  return ListRow{kShortcutFindingCaption, {shortcut.path}};
}

RowList ShortcutFindingRows(const Shortcuts& shortcuts) {
  RowList rows;
  for (const BrokenShortcut& shortcut : shortcuts.broken) rows.push_back(ShortcutFindingRow(shortcut));
  return rows;
}

ListRow RegistryFindingRow(const RegistryFinding& finding) {
  const char* caption = finding.WholeKey() ? kEmptyExtensionCaption : kFileReferenceCaption;
  return ListRow{caption, {finding.text, HiveName(finding.root), finding.keyPath, finding.valueName}};
}

RowList RegistryFindingRows(const std::vector<RegistryFinding>& findings) {
  RowList rows;
  for (const RegistryFinding& finding : findings) rows.push_back(RegistryFindingRow(finding));
  return rows;
}

}  // namespace autoclean
