#pragma once

#include <functional>
#include <string>
#include <vector>

#include "autoclean/cleaner_services.h"
#include "autoclean/findings.h"

namespace autoclean {

// The closing message of the fix command when every problem was removed.
extern const char kFixDoneMessage[];

// The closing message when `left` broken shortcuts and registry findings could
// not be removed (0: kFixDoneMessage).
std::string FixClosingMessage(int left);

// What the fix came to for one finding.
enum class FixResult {
  Removed,  // the fix deleted it
  Gone,     // it no longer qualified when the fix came to it (gone, or changed)
  Left,     // it is still in place
};

struct FixEntry {
  FixResult result = FixResult::Left;
  // Why a finding was left, in the user's words.
  std::string why = "очистка прервана ошибкой";
};

// What a fix left of the findings it was given.
struct FixOutcome {
  // The broken shortcuts and registry findings still there: their deletion
  // failed or was not done for want of a copy, or they could not be tested
  // again. Temporary files are not counted.
  int left = 0;
  // One entry per finding, in the order of the findings' lists.
  std::vector<FixEntry> shortcuts;
  std::vector<FixEntry> temp;
  std::vector<FixEntry> registry;
  // Copies were to be made, but the restore folder could not be written.
  bool restoreFolderFailed = false;

  // Whether any finding, a temporary file too, is still in place.
  bool AnyLeft() const;
};

// The record of a fix, the restore folder's "report.txt" in the program's
// text: one line per finding in the order of the listing (FindingListText),
// "Удалено", "Оставлено" or "Уже нет" and a tab before the finding's line, and
// after a finding left, a tab and why.
std::string FixRecordText(const Findings& findings, const FixOutcome& outcome);

// The fix: deletes every broken shortcut file, every listed temporary file (a
// read-only one too, DeleteTempFile) and every registry finding, in that
// order, setting the positions of the fix's progress through `showProgress`
// and letting the program process its messages before each registry finding.
// Each shortcut and registry finding is tested again just before its
// deletion, and left alone when it no longer qualifies: the key or value is
// gone, or its data or type changed. One that cannot be tested again (its
// key does not open for its rights, or for any reason but that it is gone) is
// left too, and counted. Before the first deletion a restore folder
// (RestoreFolder) receives a copy of every shortcut and registry entry that
// still qualifies; a finding without its copy there is not deleted, so a
// restore folder that cannot be written leaves every shortcut and registry
// finding in place. Each deletion is preceded by its entry's line in the
// restore file and followed by its removal when nothing was deleted, and the
// fix ends with the restore files holding exactly what was removed. A
// registry entry is copied as the key its deletion opens shows it, under the
// name of the hive where that key really lives (not always the root the finding
// names: the classes root is two hives, and the 32-bit view redirects and
// shares keys); one whose home cannot be named, or whose text the code page
// cannot hold, has no copy. The deletion then acts only on that same key and
// on exactly the bytes copied. After a fix with nothing left, only the newest
// restore folders are kept. The restore folder ends with the fix's record
// (FixRecordText) as "report.txt". An error raised by a registry finding ends the
// fix there and is raised to the caller, with the restore folder finished as
// it stands.
FixOutcome FixFindings(const Findings& findings,
                       const CleanerServices& cleaner,
                       const std::function<void(int position)>& showProgress);

}  // namespace autoclean
