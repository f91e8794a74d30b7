#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "autoclean/cleaner_services.h"
#include "autoclean/findings.h"
#include "autoclean/fix_command.h"
#include "autoclean/registry_scan.h"
#include "platform/ui_dispatch.h"

namespace autoclean {

// The window's scans without a window, then either the window's own fix
// ("/auto") or the listing of what they found ("/list"), on the UI thread.
// Everything the scan writes to (the findings, this object) is held here
// until the object goes, and the fix or the listing starts from the scan's
// last change, so it sees every finding the scan delivered.
class CommandRun {
 public:
  enum class Action { Fix, List };

  // `ui` hands the registry scan's findings and its end to the UI thread;
  // `writeList` writes the listing's text (FindingListText), false when it
  // could not.
  CommandRun(const CleanerServices& cleaner,
             platform::UiDispatcher& ui,
             Action action,
             std::function<bool(const std::string&)> writeList);
  // Stops the scan and waits for it. The dispatcher must run none of the scan's
  // tasks after this: close it first, or run every one before.
  ~CommandRun();
  CommandRun(const CommandRun&) = delete;
  CommandRun& operator=(const CommandRun&) = delete;

  // The fix first settles the restore folders that an earlier fix left
  // unfinished, so only a cleaner that holds the one-at-a-time lock may start
  // one; the listing changes nothing. Then the temporary-file and shortcut
  // scans, then the registry scan on its thread. At the scan's end, on the UI
  // thread, the fix or the listing runs, the exit code is set and the
  // application is asked to end; so it is at once when a scan cannot be made
  // (kExitFailed).
  void Start();

  // The run's exit code (ExitCode in command_line.h) once it has ended.
  std::optional<int> ExitCode() const { return exitCode_; }

 private:
  void ScanEnded();
  void End(int exitCode);

  const CleanerServices cleaner_;
  platform::UiDispatcher& ui_;
  const Action action_;
  const std::function<bool(const std::string&)> writeList_;
  Findings findings_;
  std::optional<int> exitCode_;
  // Last, so that it is stopped before the findings it writes to go.
  std::unique_ptr<TCleanThread> registryScan_;
};

// The exit code of a fix that came to `outcome`.
int FixExitCode(const FixOutcome& outcome);

}  // namespace autoclean
