#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "autoclean/main_window.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/ui_dispatch.h"

namespace autoclean {

extern const char kEmptyExtensionCaption[];
extern const char kFileReferenceCaption[];

// The registry scan: empty extension keys under the classes root, then string
// values under HKLM and HKCU "\SOFTWARE" that name a file that is gone. It runs
// on its own thread and hands every change of the main window to `ui`, by value
// and in order; enabling Button2 is the last of them. The window, the registry,
// the file system and the dispatcher must outlive the thread, and the
// dispatcher must drop what it has not run once the window is gone.
class TCleanThread {
 public:
  TCleanThread(MainWindow& window,
               platform::Registry& registry,
               platform::FileSystem& files,
               platform::UiDispatcher& ui);
  // Stops and waits for the scan.
  ~TCleanThread();
  TCleanThread(const TCleanThread&) = delete;
  TCleanThread& operator=(const TCleanThread&) = delete;

  // Runs Execute on a new thread; call once, after setting the two flags.
  void Start();
  // Clears Running and waits until the thread has ended. Safe to call at any
  // time, also when the thread was never started or has already finished.
  void Stop();

  // The thread body: the three passes and the closing updates.
  void Execute();
  // Walks the subtree of the key at `keyPath`, reached by opening `openName`
  // from the walk's current key, which is the key at `parentPath`.
  void WalkSubkeys(const std::string& keyPath, const std::string& openName, const std::string& parentPath);
  // Examines one key and appends a row for each finding.
  void CheckKey(const std::string& keyPath, const std::string& keyName, platform::RootKey root);

  // Written by the main window before Start.
  bool ScanExtensions = false;
  bool ScanFileReferences = false;

  // The scan is in progress; the walk and the check stop once it is cleared.
  std::atomic<bool> Running{false};

  // Findings so far; changed by the scan thread alone.
  std::int32_t ExtensionCount = 0;
  std::int32_t FileReferenceCount = 0;

 private:
  void RunPass(platform::RootKey root, const std::string& top);
  // DriveSerial of `letter`, asked once a pass: a volume query costs far more
  // than reading a value.
  std::uint32_t VolumeOf(char letter);
  void AppendRow(ListRow row);
  void ShowPanel(std::string text);
  void ShowProgress(int position);
  void ShowLabel1(std::int32_t count);

  MainWindow& window_;
  platform::Registry& registry_;
  platform::FileSystem& files_;
  platform::UiDispatcher& ui_;

  // The pass's access object; its current key is the walk's position.
  std::unique_ptr<platform::RegistryKey> WalkRegistry;
  platform::RootKey walkRoot_ = platform::RootKey::ClassesRoot;
  std::array<std::optional<std::uint32_t>, 256> volumes_;

  std::atomic<bool> stopRequested_{false};
  std::thread thread_;
};

}  // namespace autoclean
