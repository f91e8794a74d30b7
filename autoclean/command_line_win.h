#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/unique_handle.h"

namespace autoclean {

// The arguments the cleaner was started with, after its own name, each in the
// program's text, or nullopt for one Windows-1251 cannot hold exactly.
std::vector<std::optional<std::string>> CommandLineArguments();

// The lock that lets one cleaner at a time run in this session, whatever it was
// started to do: the named mutex "Local\Veltrana.autoclean.OneAtATime", held
// while the object lives.
class OneAtATime {
 public:
  OneAtATime();
  // Whether this cleaner is the one that holds it (no other one runs).
  bool Held() const { return held_; }

 private:
  platform::UniqueKernelHandle mutex_;
  bool held_ = false;
};

// The command that brings the running cleaner's main window forward, shown in
// front even when it was hidden in the notification area.
constexpr int kBringForwardCommand = 201;

// Asks the cleaner that runs in this session to bring its main window forward;
// false when it has none (it runs without a window).
bool BringRunningCleanerForward();

// `path` made absolute against the current folder; nothing when Windows
// cannot, or the result is no Windows-1251 text.
std::optional<std::string> FullPath(const std::string& path);

// Where a run from the command line writes its text: a redirected standard
// output, else the console of the program that started it.
class CommandOutput {
 public:
  // `text` in the program's text with CRLF line ends: into a redirected output
  // in the Unicode form of the restore folder's files (byte-order mark and
  // UTF-16LE), onto the console as it is. False when it could not be written,
  // or there is neither.
  static bool Write(const std::string& text);
};

}  // namespace autoclean
