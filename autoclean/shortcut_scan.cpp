#include "autoclean/shortcut_scan.h"

#include <exception>

#include "autoclean/temp_scan.h"

namespace autoclean {

const char kShellFoldersKey[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

namespace {

constexpr unsigned kPauseMs = 100;

struct ShellFolderValues {
  std::string desktop, programs, startup, appData;
};

ShellFolderValues ReadShellFolderValues(platform::Registry& registry) {
  ShellFolderValues values;
  auto key = registry.Make(platform::RootKey::CurrentUser, platform::RegistryAccess::Read);
  if (!key->OpenKeyReadOnly(kShellFoldersKey)) return values;
  values.desktop = key->ReadString("Desktop");
  values.programs = key->ReadString("Programs");
  values.startup = key->ReadString("Startup");
  values.appData = key->ReadString("AppData");
  return values;
}

bool TargetMissingIn(platform::FileSystem& files, const std::string& target) {
  return files.FindFile(target) == platform::Presence::Missing &&
         files.FindDirectory(target) == platform::Presence::Missing;
}

}  // namespace

platform::ShortcutTarget ResolveShortcut(platform::FileSystem& files,
                                         platform::ShellLinks& links,
                                         const std::string& path) {
  if (!files.FileExists(path)) return platform::ShortcutTarget{};
  return links.TargetPath(path);
}

std::optional<std::string> MissingShortcutTarget(const CleanerServices& cleaner, const std::string& path) {
  platform::ShortcutTarget resolved = ResolveShortcut(cleaner.files, cleaner.shellLinks, path);
  // A look-alike of the target names another file or none: whether the
  // target is there cannot be told, so the shortcut counts as sound.
  if (resolved.path.empty() || !resolved.exact) return std::nullopt;
  const std::string& target = resolved.path;
  const FileViews& views = cleaner.views;
  if (!TargetMissingIn(views.own, target) || (views.native && !TargetMissingIn(*views.native, target)))
    return std::nullopt;
  return std::move(resolved.path);
}

bool IsBrokenShortcut(const CleanerServices& cleaner, const std::string& path) {
  return MissingShortcutTarget(cleaner, path).has_value();
}

void ScanShortcuts(Shortcuts& shortcuts, const CleanerServices& cleaner) {
  cleaner.system.Sleep(kPauseMs);
  shortcuts.files.clear();

  const ShellFolderValues shell = ReadShellFolderValues(cleaner.registry);
  struct Walk {
    const std::string& value;
    const char* below;
  };
  const Walk walks[] = {
      {shell.appData, "\\Microsoft\\Internet Explorer\\Quick Launch\\"},
      {shell.desktop, "\\"},
      {shell.programs, "\\"},
      {shell.startup, "\\"},
  };
  for (const Walk& walk : walks) {
    // Without its value the folder would be the root of the current drive, and
    // every broken shortcut on that drive would be deleted.
    if (walk.value.empty()) continue;
    CollectFiles(cleaner.files, walk.value + walk.below, ".lnk",
                 [&shortcuts](std::string path) { shortcuts.files.push_back(std::move(path)); });
  }

  cleaner.system.Sleep(kPauseMs);
  shortcuts.broken.clear();

  for (const std::string& path : shortcuts.files) {
    try {
      std::optional<std::string> target = MissingShortcutTarget(cleaner, path);
      if (target) shortcuts.broken.push_back(BrokenShortcut{path, std::move(*target)});
    } catch (const std::exception&) {
      // One unreadable shortcut must not stop the others from being checked.
    }
  }
}

}  // namespace autoclean
