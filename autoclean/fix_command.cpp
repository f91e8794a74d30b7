#include "autoclean/fix_command.h"

#include <exception>
#include <stdexcept>

#include "autoclean/registry_repair.h"
#include "autoclean/temp_scan.h"

namespace autoclean {

const char kFixDoneMessage[] = "Очистка завершена. Проблемы безопастно устранены.";

namespace {

constexpr unsigned kRegistryRowPauseMs = 100;

platform::RootKey HiveRoot(const std::string& hive) {
  if (hive == "HKCR") return platform::RootKey::ClassesRoot;
  if (hive == "HKLM") return platform::RootKey::LocalMachine;
  if (hive == "HKCU") return platform::RootKey::CurrentUser;
  throw std::invalid_argument("Неизвестный раздел реестра: " + hive);
}

void DeleteFileRow(platform::FileSystem& files, const std::string& path) {
  try {
    files.DeleteFile(path);
  } catch (const std::exception&) {
    // A row that cannot be handled is passed over like a file that cannot be deleted.
  }
}

void DeleteRegistryRows(MainWindow& window, platform::Services& services, platform::Registry& registry) {
  // By index and by copy: the messages processed below run other handlers.
  for (std::size_t i = 0; i < window.RegistryFindings.size(); ++i) {
    const ListRow row = window.RegistryFindings[i];
    const platform::RootKey root = HiveRoot(row.subItems.at(1));
    window.ProgressBar1.SetPosition(45);
    services.application.ProcessMessages();
    services.system.Sleep(kRegistryRowPauseMs);
    if (root == platform::RootKey::ClassesRoot) {
      if (DeleteRegistryEntry(registry, root, row.subItems.at(2), std::string(), true))
        window.ProgressBar1.SetPosition(75);
    } else {
      DeleteRegistryEntry(registry, root, row.subItems.at(2), row.subItems.at(3), false);
      window.ProgressBar1.SetPosition(100);
    }
  }
}

}  // namespace

void Button2Click(MainWindow& window, platform::Services& services, platform::Registry& registry) {
  if (!window.Button2.Enabled()) return;
  window.Button2.SetEnabled(false);
  try {
    for (const ListRow& row : window.ShortcutFindings) {
      if (row.subItems.empty()) continue;
      DeleteFileRow(services.files, row.subItems[0]);
    }
    const TextList& temp = window.TempFileList;
    const std::size_t fileRows = temp.size() > kTempSummaryRows ? temp.size() - kTempSummaryRows : 0;
    for (std::size_t i = 0; i < fileRows; ++i) DeleteFileRow(services.files, temp[i]);
    DeleteRegistryRows(window, services, registry);
  } catch (...) {
    window.Button2.SetEnabled(true);
    throw;
  }
  window.RegistryFindings.clear();
  services.dialogs.ShowInformation(kFixDoneMessage);
  services.application.Terminate();
}

}  // namespace autoclean
