#include "autoclean/command_run.h"

#include <exception>

#include "autoclean/backup_folders.h"
#include "autoclean/command_line.h"
#include "autoclean/finding_list.h"
#include "autoclean/fix_command.h"
#include "autoclean/shortcut_scan.h"
#include "autoclean/temp_scan.h"

namespace autoclean {

int FixExitCode(const FixOutcome& outcome) {
  if (outcome.restoreFolderFailed) return kExitFailed;
  return outcome.AnyLeft() ? kExitLeft : kExitDone;
}

CommandRun::CommandRun(const CleanerServices& cleaner,
                       platform::UiDispatcher& ui,
                       Action action,
                       std::function<bool(const std::string&)> writeList)
    : cleaner_(cleaner), ui_(ui), action_(action), writeList_(std::move(writeList)) {}

CommandRun::~CommandRun() {
  if (registryScan_) registryScan_->Stop();
}

void CommandRun::Start() {
  try {
    if (action_ == Action::Fix)
      SettleRestoreFolders(cleaner_.files, cleaner_.registry, BackupFolderPath(cleaner_.files));
    ScanTempFiles(findings_.temp, cleaner_.files);
    ScanShortcuts(findings_.shortcuts, cleaner_);
    // Only its end is shown: it runs what the window's fix button would.
    RegistryScanDisplay display;
    display.enableFix = [this] { ScanEnded(); };
    registryScan_ =
        std::make_unique<TCleanThread>(findings_.registry, std::move(display), cleaner_.registry, cleaner_.views, ui_);
    registryScan_->ScanExtensions = true;
    registryScan_->ScanFileReferences = true;
    registryScan_->Start();
  } catch (const std::exception&) {
    End(kExitFailed);
  }
}

// Runs as a task of the dispatcher, which lets nothing escape it.
void CommandRun::ScanEnded() {
  if (exitCode_) return;
  if (action_ == Action::List) {
    bool written = false;
    try {
      written = writeList_(FindingListText(findings_));
    } catch (...) {
    }
    End(written ? kExitDone : kExitFailed);
    return;
  }
  int exitCode = kExitLeft;
  try {
    exitCode = FixExitCode(FixFindings(findings_, cleaner_, [](int) {}));
  } catch (...) {
    // A registry finding raised: the fix ended there, and what it had not come to stays.
  }
  End(exitCode);
}

void CommandRun::End(int exitCode) {
  exitCode_ = exitCode;
  cleaner_.application.Terminate();
}

}  // namespace autoclean
