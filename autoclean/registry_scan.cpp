#include "autoclean/registry_scan.h"

#include <algorithm>
#include <cstdio>

namespace autoclean {

const char kEmptyExtensionCaption[] = "Неверное расширение";
const char kFileReferenceCaption[] = "Неверная ссылка на файл";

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

const char* HiveName(RootKey root) {
  switch (root) {
    case RootKey::ClassesRoot: return "HKCR";
    case RootKey::CurrentUser: return "HKCU";
    case RootKey::LocalMachine: return "HKLM";
  }
  return "";
}

bool IsEmptyExtensionKey(platform::RegistryKey& key, const std::string& keyPath, const std::string& keyName) {
  if (keyName.empty() || keyName[0] != '.' || keyPath != "\\" + keyName) return false;
  // The name lists hold an entry for every value and subkey, so they are
  // empty exactly when the counts are 0.
  const platform::KeyInfo info = key.GetKeyInfo();
  return info.values == 0 && info.subKeys == 0;
}

std::uint32_t VolumeCache::VolumeSerial(const std::string& root) {
  for (const auto& volume : volumes_) {
    if (volume.first == root) return volume.second;
  }
  const std::uint32_t serial = Inner().VolumeSerial(root);
  volumes_.emplace_back(root, serial);
  return serial;
}

TCleanThread::TCleanThread(MainWindow& window,
                           platform::Registry& registry,
                           const FileViews& files,
                           platform::UiDispatcher& ui)
    : window_(window), registry_(registry), ownView_(files.own), views_(ownView_, files.native), ui_(ui) {}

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
}

void TCleanThread::ShowPanel(std::string text) {
  ui_.Post([&window = window_, text = std::move(text)] { window.Panel1.SetText(text); });
}

void TCleanThread::ShowProgress(int position) {
  ui_.Post([&window = window_, position] { window.ProgressBar1.SetPosition(position); });
}

void TCleanThread::ShowLabel1(std::int32_t count) {
  ui_.Post([&window = window_, text = std::to_string(count)] { window.Label1.SetText(text); });
}

void TCleanThread::AppendRow(ListRow row) {
  ui_.Post([&window = window_, row = std::move(row)] { window.RegistryFindings.push_back(row); });
}

void TCleanThread::Execute() {
  Running = true;
  // A stop asked before the thread got here must not be undone.
  if (stopRequested_) Running = false;

  if (ScanExtensions) {
    ShowPanel("Поиск неверных расширений. Подождите...");
    ShowProgress(20);
    RunPass(RootKey::ClassesRoot, "");
  }
  if (ScanFileReferences) {
    ShowProgress(55);
    ShowPanel("Поиск ошибок в реестре. Подождите...");
    RunPass(RootKey::LocalMachine, "\\SOFTWARE");

    ShowProgress(80);
    ShowPanel("Поиск неверных ссылок на файлы. Подождите...");
    RunPass(RootKey::CurrentUser, "\\SOFTWARE");
  }

  ShowPanel("Анализ реестра завершен.");
  ShowProgress(100);
  ShowLabel1(ExtensionCount + FileReferenceCount);
  ui_.Post([&window = window_] { window.Label5.SetText("Поиск завершен, нажмите кнопку \"Устранить проблемы\""); });
  ui_.Post([&window = window_] { window.Image2.SetVisible(true); });
  ui_.Post([&window = window_] { window.Image1.SetVisible(false); });
  Running = false;
  ui_.Post([&window = window_] { window.Button2.SetEnabled(true); });
}

void TCleanThread::RunPass(RootKey root, const std::string& top) {
  WalkRegistry = registry_.Make(root, platform::RegistryAccess::Read);
  walkRoot_ = root;
  ownView_.Clear();
  WalkSubkeys(top, top, "");
  WalkRegistry.reset();
}

void TCleanThread::WalkSubkeys(const std::string& keyPath, const std::string& openName, const std::string& parentPath) {
  if (!Running) return;
  const std::string restorePath = WithTrailingBackslash(parentPath);
  const bool childrenTooDeep = DepthOf(keyPath) + 1 > kMaxKeyDepth;
  if (!childrenTooDeep && WalkRegistry->OpenKeyReadOnly(openName) && WalkRegistry->HasSubKeys()) {
    std::vector<std::string> names;
    WalkRegistry->GetKeyNames(names);
    for (std::size_t i = 0; i < names.size(); ++i) {
      // A stopped level leaves the current key where it is: nobody walks on.
      if (!Running) return;
      if (names[i].empty()) names[i] = IndexName(i);
      const std::string child = keyPath + "\\" + names[i];
      CheckKey(child, names[i], walkRoot_);
      if (walkRoot_ != RootKey::ClassesRoot) WalkSubkeys(child, names[i], restorePath + openName);
    }
  }
  WalkRegistry->OpenKeyReadOnly(restorePath);
}

void TCleanThread::CheckKey(const std::string& keyPath, const std::string& keyName, RootKey root) {
  if (!Running) return;
  const std::unique_ptr<platform::RegistryKey> key = registry_.Make(root, platform::RegistryAccess::Read);
  if (!key->OpenKeyReadOnly(keyPath)) return;
  if (root == RootKey::ClassesRoot) {
    if (IsEmptyExtensionKey(*key, keyPath, keyName)) {
      AppendRow({kEmptyExtensionCaption, {keyName, HiveName(root), keyPath, ""}, root});
      ++ExtensionCount;
    }
    return;
  }
  CheckFileReferences(*key, keyPath, root);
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
    if (!IsDeadFileReference(asRead, views_)) continue;

    ++FileReferenceCount;
    AppendRow({kFileReferenceCaption, {asRead, HiveName(root), keyPath, name}, root});
    ShowLabel1(FileReferenceCount);
  }
}

}  // namespace autoclean
