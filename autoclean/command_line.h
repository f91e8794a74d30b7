#pragma once

#include <optional>
#include <string>
#include <vector>

namespace autoclean {

// What the cleaner was started to do.
enum class CommandKind {
  Window,   // no arguments: the window, as always
  Auto,     // "/auto": the scans and the fix, without a window
  List,     // "/list [FILE]": what the scans found, written out; nothing changed
  Restore,  // "/restore [FOLDER]": a fix given back from its restore folder
  Help,     // "/?", or anything the cleaner does not know: the help box
};

struct Command {
  CommandKind kind = CommandKind::Window;
  // The FILE of "/list" or the FOLDER of "/restore"; empty when not given.
  std::string path;

  bool operator==(const Command& other) const { return kind == other.kind && path == other.path; }
};

// The arguments after the program's name, each in the program's text, or
// nullopt for one the code page cannot hold exactly. A command word starts
// with "/" or "-" and has any letter case; "/list" and "/restore" take at most
// one more argument, the others none. Anything else asks for the help box.
Command ParseCommandLine(const std::vector<std::optional<std::string>>& arguments);

// The help box's text, naming every command and the exit codes.
extern const char kCommandLineHelp[];

// How a run from the command line ends.
enum ExitCode : int {
  // Everything found was removed or was already gone, or nothing was found,
  // or the list was written.
  kExitDone = 0,
  // Something found is still in place.
  kExitLeft = 1,
  // The scan, the restore folder or the list could not be made.
  kExitFailed = 2,
  // Another cleaner runs in this session.
  kExitBusy = 3,
};

}  // namespace autoclean
