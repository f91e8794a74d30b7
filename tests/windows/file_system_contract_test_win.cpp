// The file-system contract run against the real file system, in a scratch
// folder on C: that the arranger fills with the wide file calls, names
// converted from Windows-1251 by platform::Wide.

#include "tests/contract/file_operations_contract.h"
#include "tests/contract/file_system_contract.h"

#include <functional>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/win32/file_system_win.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text_win.h"
#include "tests/windows/harness_win.h"
#include "tests/windows/wide_files_win.h"

namespace contract {
namespace {

using platform::Wide;

// A name as the listing gives it, "<U+XXXX>" for a character Windows-1251 lacks.
std::string Narrow(const std::wstring& text) {
  return wintest::Readable(text);
}

// `path` as the wide calls take it without dropping trailing dots and spaces.
std::wstring Verbatim(const std::string& path) {
  return L"\\\\?\\" + Wide(path);
}

// Deletes everything in `folder` (a "\\?\" path; attributes cleared first),
// then the folder; folder links are removed, not entered.
void DeleteFolderTree(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  platform::UniqueFind find(::FindFirstFileW((folder + L"\\*").c_str(), &data));
  if (find) {
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
          (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        wintest::RemoveFolderLink(path.substr(4));
        continue;
      }
      ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        DeleteFolderTree(path);
      } else {
        ::DeleteFileW(path.c_str());
      }
    } while (::FindNextFileW(find.get(), &data));
  }
  ::RemoveDirectoryW(folder.c_str());
}

class Win32FileSystemArranger : public FileSystemArranger {
 public:
  Win32FileSystemArranger() {
    DeleteFolderTree(Verbatim(kScratchFolder));
    EXPECT_TRUE(::CreateDirectoryW(Wide(kScratchFolder).c_str(), nullptr));
  }
  ~Win32FileSystemArranger() override {
    locks_.clear();
    DeleteFolderTree(Verbatim(kScratchFolder));
    for (const auto& [name, value] : environment_) {
      ::SetEnvironmentVariableW(Wide(name).c_str(), value ? value->c_str() : nullptr);
    }
  }

  platform::FileSystem& FileSystem() override { return files_; }

  void AddFolder(const std::string& path, std::uint32_t attributes) override {
    AddParents(path);
    EXPECT_TRUE(::CreateDirectoryW(Verbatim(path).c_str(), nullptr)) << path;
    if (attributes) {
      EXPECT_TRUE(::SetFileAttributesW(Verbatim(path).c_str(), attributes)) << path;
    }
  }

  void AddFile(const std::string& path, std::int64_t size, std::uint32_t attributes) override {
    AddParents(path);
    {
      platform::UniqueFile file(
          ::CreateFileW(Verbatim(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
      ASSERT_TRUE(file) << path;
      const std::string data(static_cast<std::size_t>(size), 'x');
      DWORD written = 0;
      ASSERT_TRUE(::WriteFile(file.get(), data.data(), static_cast<DWORD>(data.size()), &written, nullptr));
      ASSERT_EQ(written, data.size());
    }
    if (attributes) {
      EXPECT_TRUE(::SetFileAttributesW(Verbatim(path).c_str(), attributes)) << path;
    }
  }

  void AddUnicodeFile(const std::string& folder, const std::string& utf8Name, const std::string&) override {
    EXPECT_TRUE(wintest::WriteWide(Wide(folder) + L"\\" + wintest::FromUtf8(utf8Name))) << utf8Name;
  }

  void AddFolderLink(const std::string& link, const std::string& target) override {
    AddParents(link);
    EXPECT_EQ(wintest::MakeFolderLink(Wide(link), Wide(target)), "");
  }

  void Lock(const std::string& path) override {
    locks_.emplace_back(
        ::CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(locks_.back()) << path;
  }

  bool Exists(const std::string& path) override {
    return ::GetFileAttributesW(Verbatim(path).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  std::vector<std::string> PlatformListing(const std::string& pattern) override {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    platform::UniqueFind find(::FindFirstFileW(Wide(pattern).c_str(), &data));
    if (!find) return names;
    do {
      names.push_back(Narrow(data.cFileName));
    } while (::FindNextFileW(find.get(), &data));
    return names;
  }

  void SetEnvironment(const std::string& name, const std::string& value) override {
    Remember(name);
    EXPECT_TRUE(::SetEnvironmentVariableW(Wide(name).c_str(), Wide(value).c_str())) << name;
  }

  void UnsetEnvironment(const std::string& name) override {
    Remember(name);
    ::SetEnvironmentVariableW(Wide(name).c_str(), nullptr);
  }

 private:
  // Makes the folders between the scratch folder and `path`.
  void AddParents(const std::string& path) {
    for (auto slash = path.find('\\', sizeof kScratchFolder); slash != std::string::npos;
         slash = path.find('\\', slash + 1)) {
      ::CreateDirectoryW(Verbatim(path.substr(0, slash)).c_str(), nullptr);
    }
  }

  // The variable's value before the first change, restored at the end.
  void Remember(const std::string& name) {
    for (const auto& entry : environment_) {
      if (entry.first == name) return;
    }
    std::optional<std::wstring> value;
    const DWORD size = ::GetEnvironmentVariableW(Wide(name).c_str(), nullptr, 0);
    if (size > 0) {
      std::wstring text(size, L'\0');
      text.resize(::GetEnvironmentVariableW(Wide(name).c_str(), &text[0], size));
      value = text;
    }
    environment_.emplace_back(name, value);
  }

  platform::Win32FileSystem files_;
  std::vector<platform::UniqueFile> locks_;
  std::vector<std::pair<std::string, std::optional<std::wstring>>> environment_;
};

// Wine reaches a long path in the usual form too, so the contract's long-path
// case passes there whatever form a call hands over: here each call is
// watched handing Windows the verbatim form, which Windows itself needs.
using file_system_contract::FileSystemContract;

TEST_F(FileSystemContract, EveryCallButTheExistenceTestsHandsWindowsALongPathVerbatim) {
  std::string deep = std::string(kScratchFolder) + "\\Form";
  while (deep.size() < 300) deep += "\\Папка с длинным именем";
  const std::string file = deep + "\\a.tmp";
  arrange->AddFile(file, 3, platform::kAttrReadOnly);

  std::vector<std::wstring> handed;
  platform::Win32FileSystem files([&](const std::wstring& path) { handed.push_back(path); });
  struct Case {
    const char* call;
    std::size_t paths;  // handed to Windows
    std::function<bool()> run;
  };
  const std::vector<Case> cases = {
      {"ForEachEntry", 1,
       [&] {
         int entries = 0;
         files.ForEachEntry(deep + "\\*.*", [&](const platform::DirectoryEntry&) { ++entries; });
         return entries == 3;
       }},
      {"Attributes", 1, [&] { return files.Attributes(file).has_value(); }},
      {"ExclusiveFileSize", 1, [&] { return files.ExclusiveFileSize(file) == 3; }},
      {"SetAttributes", 1, [&] { return files.SetAttributes(file, 0); }},
      {"WriteNewFile", 1, [&] { return files.WriteNewFile(deep + "\\registry.reg.new", "new"); }},
      {"CopyToNewFile", 2, [&] { return files.CopyToNewFile(file, deep + "\\registry.reg"); }},
      {"MoveOver", 2, [&] { return files.MoveOver(deep + "\\registry.reg.new", deep + "\\registry.reg"); }},
      {"ReadWholeFile", 1, [&] { return files.ReadWholeFile(deep + "\\registry.reg") == std::string("new"); }},
      {"CreateFolder", 1, [&] { return files.CreateFolder(deep + "\\Новая"); }},
      {"RemoveFolder", 1, [&] { return files.RemoveFolder(deep + "\\Новая"); }},
      {"DeleteFile", 1, [&] { return files.DeleteFile(file); }},
      {"FindFile", 0, [&] { return files.FindFile(deep + "\\registry.reg") == platform::Presence::Unknown; }},
      {"FindDirectory", 0, [&] { return files.FindDirectory(deep) == platform::Presence::Unknown; }},
  };
  for (const Case& c : cases) {
    handed.clear();
    EXPECT_TRUE(c.run()) << c.call;
    EXPECT_EQ(handed.size(), c.paths) << c.call;
    for (const std::wstring& path : handed) {
      EXPECT_EQ(path.compare(0, 7, L"\\\\?\\C:\\"), 0) << c.call << ": " << Narrow(path);
    }
  }
}

// Another program (a virus scanner, an indexer) may hold a file the cleaner
// has just written, without letting it be replaced, for a moment: the move
// over it waits that out. A hold that lasts keeps both files as they were.
TEST_F(FileSystemContract, MoveOverWaitsOutABriefHoldOfTheFileItReplaces) {
  platform::Win32FileSystem files;
  const std::string held = std::string(kScratchFolder) + "\\Держат.reg";
  for (const bool released : {true, false}) {
    ASSERT_TRUE(files.WriteNewFile(held, "old") || (files.DeleteFile(held) && files.WriteNewFile(held, "old")));
    ASSERT_TRUE(files.WriteNewFile(held + ".new", "new"));
    platform::UniqueFile hold(::CreateFileW(Wide(held).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(hold) << "cannot hold the file";
    std::thread holder;
    if (released) {
      holder = std::thread([letGo = hold.release()] {
        ::Sleep(50);  // the length of the hold, not a wait for anything
        ::CloseHandle(letGo);
      });
    }
    const bool moved = files.MoveOver(held + ".new", held);
    if (holder.joinable()) holder.join();
    hold.reset();
    EXPECT_EQ(moved, released) << (released ? "released after 50 ms" : "held throughout");
    EXPECT_EQ(files.ReadWholeFile(held), std::string(released ? "new" : "old"));
    EXPECT_EQ(files.ReadWholeFile(held + ".new"), released ? std::nullopt : std::optional<std::string>("new"));
    files.DeleteFile(held + ".new");
  }
}

}  // namespace

std::unique_ptr<FileSystemArranger> MakeFileSystemArranger() {
  return std::make_unique<Win32FileSystemArranger>();
}

}  // namespace contract
