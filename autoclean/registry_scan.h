#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "autoclean/file_reference.h"
#include "autoclean/finding_rules.h"
#include "autoclean/findings.h"
#include "autoclean/pass_file_cache.h"
#include "platform/registry.h"
#include "platform/ui_dispatch.h"

namespace autoclean {

// The deepest a registry key can lie (the registry's own limit), counted from
// the root; the walk goes no deeper, whatever links it follows.
constexpr int kMaxKeyDepth = 512;

// What the registry scan shows while it runs: the main window's Panel1,
// ProgressBar1, Label1, Label5, Image2, Image1 and Button2, in the scan's
// words. Each is called on the UI thread, one change at a time and in the
// order the scan makes them; one left empty shows nothing.
struct RegistryScanDisplay {
  std::function<void(const std::string& text)> status;  // the pass under way, then the end
  std::function<void(int position)> progress;
  std::function<void(std::int32_t count)> count;        // the findings so far
  std::function<void(const std::string& text)> advice;  // what the user may do now
  std::function<void()> showFinishedMark;
  std::function<void()> hideSearchingMark;
  std::function<void()> enableFix;  // the last change of every scan
};

// The registry scan: empty extension keys under the classes root, then string
// values under HKLM and HKCU "\SOFTWARE" that name a file that is gone. It runs
// on its own thread and hands each finding, appended to `findings`, and every
// change it shows to `ui`, by value and in order; enabling the fix is the last
// of them. The findings, what the display shows, the registry, the file system
// and the dispatcher must outlive this object. Stop and the destructor, called
// on the thread that runs the dispatcher's tasks, discard every change still
// queued, so its owner may let the findings and the display go right after.
class TCleanThread {
 public:
  TCleanThread(std::vector<RegistryFinding>& findings,
               RegistryScanDisplay display,
               platform::Registry& registry,
               const FileViews& files,
               platform::UiDispatcher& ui);
  // Stops the scan (Stop).
  ~TCleanThread();
  TCleanThread(const TCleanThread&) = delete;
  TCleanThread& operator=(const TCleanThread&) = delete;

  // Runs Execute on a new thread; call once, after setting the two flags.
  void Start();
  // Clears Running, waits until the thread has ended and discards what it
  // handed to `ui` that has not run yet: an owner that wants every finding
  // lets the dispatcher run its tasks until the fix is enabled, and stops
  // after. Safe to call at any time, also when the thread was never started or
  // has already finished.
  void Stop();

  // The thread body: the three passes and the closing updates.
  void Execute();
  // Walks the subtree of the key at `keyPath`, reached by opening `openName`
  // from the walk's current key, which is the key at `parentPath`.
  void WalkSubkeys(const std::string& keyPath, const std::string& openName, const std::string& parentPath);
  // Examines one key and hands over each finding.
  void CheckKey(const std::string& keyPath, const std::string& keyName, platform::RootKey root);
  // The dead file references among the string values of `key`, open at `keyPath`.
  void CheckFileReferences(platform::RegistryKey& key, const std::string& keyPath, platform::RootKey root);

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
  // Whether `text` names a file that is gone, with the answers of this pass
  // given where they are known, or with every path asked afresh.
  bool IsDeadFileReference(const std::string& text, bool afresh);
  // Makes the key at `keyPath`, reached by opening `openName`, the walk's
  // current key and the next level of the walk; a registry link is followed
  // to its target unless that tree is walked in this pass already. False
  // when there is nothing to walk there.
  bool EnterKey(const std::string& keyPath, const std::string& openName);
  void Found(RegistryFinding finding);
  // Hands `task` to the UI thread, to run there unless Stop came first. Every
  // task of the scan goes through here.
  void Post(std::function<void()> task);
  // Hands `show` with `arguments` to the UI thread, unless it is empty.
  template <typename... Arguments>
  void Show(const std::function<void(Arguments...)>& show, std::decay_t<Arguments>... arguments);

  std::vector<RegistryFinding>& findings_;
  const RegistryScanDisplay display_;
  platform::Registry& registry_;
  // Each view through what this pass has learnt of it, and as it is now.
  PassFileCache ownView_;
  std::optional<PassFileCache> nativeView_;
  FileViews views_;
  platform::UiDispatcher& ui_;
  // Set by Stop once the thread has ended, on the UI thread; shared with
  // every task posted, which checks it there before it runs.
  const std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);

  // The pass's access object; its current key is the walk's position.
  std::unique_ptr<platform::RegistryKey> WalkRegistry;
  platform::RootKey walkRoot_ = platform::RootKey::ClassesRoot;
  // The keys being walked, from the top of the pass down: their real names,
  // where known, and whether each was reached by following a link (so that
  // returning to it follows the link again).
  struct WalkLevel {
    std::optional<std::string> realName;
    bool followed = false;
  };
  std::vector<WalkLevel> levels_;
  // The real names of the trees this pass walks: its top and every link
  // target it followed. A link into, above or onto one of them is not followed.
  std::vector<std::string> walkedTrees_;

  std::atomic<bool> stopRequested_{false};
  std::thread thread_;
};

}  // namespace autoclean
