#pragma once

#include <string>

#include "autoclean/findings.h"

namespace autoclean {

// The captions of the kinds of findings, as the window's hidden lists and the
// listings name them.
extern const char kEmptyExtensionCaption[];
extern const char kFileReferenceCaption[];
extern const char kShortcutFindingCaption[];
extern const char kTempFileCaption[];

// One finding as a line of a listing: its kind's caption, then, each after a
// tab, the path of a file or shortcut, or the registry key (its hive's
// abbreviation and path) and, for a value, its name and its text.
std::string FindingLine(const BrokenShortcut& shortcut);
std::string FindingLine(const TempFile& file);
std::string FindingLine(const RegistryFinding& finding);

// Every finding's line, each ending in CRLF, in the order the fix acts on
// them: broken shortcuts, temporary files, registry findings.
std::string FindingListText(const Findings& findings);

}  // namespace autoclean
