#include "autoclean/registry_scan.h"

#include <algorithm>
#include <cstdio>

#include "autoclean/path_parts.h"

namespace autoclean {

namespace {

using platform::RootKey;

std::string IndexName(std::size_t index) {
  char text[24];
  std::snprintf(text, sizeof text, "%.04d", static_cast<int>(index));
  return text;
}

// The number of components of the absolute key path `keyPath` ("" is the root).
int DepthOf(const std::string& keyPath) {
  return static_cast<int>(std::count(keyPath.begin(), keyPath.end(), '\\'));
}

}  // namespace

TCleanThread::TCleanThread(std::vector<RegistryFinding>& findings,
                           RegistryScanDisplay display,
                           platform::Registry& registry,
                           const FileViews& files,
                           platform::UiDispatcher& ui)
    : findings_(findings),
      display_(std::move(display)),
      registry_(registry),
      ownView_(files.own),
      nativeView_(files.native ? std::make_optional<PassFileCache>(*files.native) : std::nullopt),
      views_(ownView_, nativeView_ ? &*nativeView_ : nullptr),
      ui_(ui) {}

TCleanThread::~TCleanThread() {
  Stop();
}

void TCleanThread::Start() {
  thread_ = std::thread([this] { Execute(); });
}

void TCleanThread::Stop() {
  stopRequested_ = true;
  Running = false;
  if (thread_.joinable()) thread_.join();
  // The thread posts nothing more; what it posted may write into findings and
  // a display that go once this returns.
  *cancelled_ = true;
}

// A task still queued needs nothing of this object: it holds the flag, and
// the display's function is copied into it.
void TCleanThread::Post(std::function<void()> task) {
  ui_.Post([cancelled = cancelled_, task = std::move(task)] {
    if (!*cancelled) task();
  });
}

template <typename... Arguments>
void TCleanThread::Show(const std::function<void(Arguments...)>& show, std::decay_t<Arguments>... arguments) {
  if (show) Post([show, arguments...] { show(arguments...); });
}

void TCleanThread::Found(RegistryFinding finding) {
  Post([&findings = findings_, finding = std::move(finding)] { findings.push_back(finding); });
}

void TCleanThread::Execute() {
  Running = true;
  // A stop asked before the thread got here must not be undone.
  if (stopRequested_) Running = false;

  if (ScanExtensions) {
    Show(display_.status, "Поиск неверных расширений. Подождите...");
    Show(display_.progress, 20);
    RunPass(RootKey::ClassesRoot, "");
  }
  if (ScanFileReferences) {
    Show(display_.progress, 55);
    Show(display_.status, "Поиск ошибок в реестре. Подождите...");
    RunPass(RootKey::LocalMachine, "\\SOFTWARE");

    Show(display_.progress, 80);
    Show(display_.status, "Поиск неверных ссылок на файлы. Подождите...");
    RunPass(RootKey::CurrentUser, "\\SOFTWARE");
  }

  Show(display_.status, "Анализ реестра завершен.");
  Show(display_.progress, 100);
  Show(display_.count, ExtensionCount + FileReferenceCount);
  Show(display_.advice, "Поиск завершен, нажмите кнопку \"Устранить проблемы\"");
  Show(display_.showFinishedMark);
  Show(display_.hideSearchingMark);
  Running = false;
  Show(display_.enableFix);
}

void TCleanThread::RunPass(RootKey root, const std::string& top) {
  WalkRegistry = registry_.Make(root, platform::RegistryAccess::Read);
  walkRoot_ = root;
  ownView_.Clear();
  if (nativeView_) nativeView_->Clear();
  levels_.clear();
  walkedTrees_.clear();
  WalkSubkeys(top, top, "");
  WalkRegistry.reset();
}

bool TCleanThread::EnterKey(const std::string& keyPath, const std::string& openName) {
  if (!WalkRegistry->OpenKeyReadOnly(openName)) return false;
  // A link holds no subkeys of its own. It is followed by the absolute path,
  // the way every later open below it goes.
  bool followed = false;
  if (!WalkRegistry->HasSubKeys() && WalkRegistry->IsLink()) {
    if (walkedTrees_.empty() || !WalkRegistry->OpenLinkTargetReadOnly(keyPath)) return false;
    followed = true;
  }
  std::optional<std::string> realName;
  if (followed || levels_.empty()) {
    realName = WalkRegistry->RealName();
    if (followed) {
      const bool walked =
          !realName || std::any_of(walkedTrees_.begin(), walkedTrees_.end(),
                                   [&](const std::string& tree) { return SameOrNested(tree, *realName); });
      if (walked) return false;
    }
    if (realName) walkedTrees_.push_back(*realName);
  } else if (levels_.back().realName) {
    realName = *levels_.back().realName + "\\" + openName;
  }
  levels_.push_back(WalkLevel{realName, followed});
  return true;
}

void TCleanThread::WalkSubkeys(const std::string& keyPath, const std::string& openName, const std::string& parentPath) {
  if (!Running) return;
  const std::string restorePath = WithTrailingBackslash(parentPath);
  const bool childrenTooDeep = DepthOf(keyPath) + 1 > kMaxKeyDepth;
  const bool parentFollowed = !levels_.empty() && levels_.back().followed;
  if (!childrenTooDeep && EnterKey(keyPath, openName)) {
    if (WalkRegistry->HasSubKeys()) {
      std::vector<std::string> names;
      std::vector<bool> exact;
      WalkRegistry->GetKeyNames(names, exact);
      for (std::size_t i = 0; i < names.size(); ++i) {
        // A stopped level leaves the current key where it is: nobody walks on.
        if (!Running) return;
        // Opening a name the code page could not hold would reach another key, or none.
        if (!exact[i]) continue;
        if (names[i].empty()) names[i] = IndexName(i);
        const std::string child = keyPath + "\\" + names[i];
        CheckKey(child, names[i], walkRoot_);
        if (walkRoot_ != RootKey::ClassesRoot) WalkSubkeys(child, names[i], restorePath + openName);
      }
    }
    levels_.pop_back();
  }
  // Returning to a key reached through a link follows the link again.
  if (parentFollowed) {
    WalkRegistry->OpenLinkTargetReadOnly(restorePath);
  } else {
    WalkRegistry->OpenKeyReadOnly(restorePath);
  }
}

void TCleanThread::CheckKey(const std::string& keyPath, const std::string& keyName, RootKey root) {
  if (!Running) return;
  const std::unique_ptr<platform::RegistryKey> key = registry_.Make(root, platform::RegistryAccess::Read);
  if (!key->OpenKeyReadOnly(keyPath)) return;
  if (root == RootKey::ClassesRoot) {
    if (IsEmptyExtensionKey(*key, keyPath, keyName)) {
      Found(RegistryFinding::EmptyExtension(keyName));
      ++ExtensionCount;
    }
    return;
  }
  CheckFileReferences(*key, keyPath, root);
}

bool TCleanThread::IsDeadFileReference(const std::string& text, bool afresh) {
  ownView_.NextRound(afresh);
  if (nativeView_) nativeView_->NextRound(afresh);
  return autoclean::IsDeadFileReference(text, views_);
}

void TCleanThread::CheckFileReferences(platform::RegistryKey& key, const std::string& keyPath, RootKey root) {
  if (key.GetKeyInfo().values == 0) return;
  std::vector<std::string> valueNames;
  key.GetValueNames(valueNames);
  for (const std::string& name : valueNames) {
    if (key.GetDataType(name) != platform::ValueType::String) continue;
    std::string asRead;
    try {
      asRead = key.ReadString(name);
    } catch (const platform::RegistryError&) {
      // The value changed since its type was asked; it is passed over like any
      // other value the scan cannot use.
      continue;
    }
    if (!IsDeadFileReference(asRead, /*afresh=*/false)) continue;
    // A value is taken for dead only on answers asked for it.
    const bool recalled = ownView_.RecalledMissing() || (nativeView_ && nativeView_->RecalledMissing());
    if (recalled && !IsDeadFileReference(asRead, /*afresh=*/true)) continue;
    // What the code page cannot hold was read as a look-alike: the file looked
    // for is not the one named, and the value counts as live.
    const std::optional<platform::ExactValue> exact = key.ReadExactValue(name);
    if (!exact || !HoldsText(*exact, asRead)) continue;

    ++FileReferenceCount;
    Found(RegistryFinding::FileReference(root, keyPath, name, asRead));
    Show(display_.count, FileReferenceCount);
  }
}

}  // namespace autoclean
