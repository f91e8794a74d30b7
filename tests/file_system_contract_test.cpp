// The file-system contract run against the in-memory fake.

#include "tests/contract/file_system_contract.h"
#include "tests/contract/file_operations_contract.h"

#include "platform/fake/fake_file_system.h"

namespace contract {
namespace {

// The fake's find-first order is "." and ".." (outside a drive root), then the
// folder's entries in the order they were made, which its own listing of
// everything it holds gives.
class FakeFileSystemArranger : public FileSystemArranger {
 public:
  FakeFileSystemArranger() {
    files_.AddVolume('C', 0x1234ABCD);
    files_.AddFolder(kScratchFolder);
  }

  platform::FileSystem& FileSystem() override { return files_; }
  void AddFolder(const std::string& path, std::uint32_t attributes) override {
    files_.AddFolder(path, attributes | platform::kAttrDirectory);
  }
  void AddFile(const std::string& path, std::int64_t size, std::uint32_t attributes) override {
    files_.AddFile(path, size, attributes | platform::kAttrArchive);
  }
  // The Unicode name stays as its UTF-8 bytes, which no ANSI name reaches.
  void AddUnicodeFile(const std::string& folder, const std::string& utf8Name, const std::string& shown) override {
    files_.AddFile(folder + "\\" + utf8Name, 0, platform::kAttrArchive);
    files_.ListAs(folder + "\\" + utf8Name, shown);
  }
  void AddFolderLink(const std::string& link, const std::string& target) override { files_.MakeLink(link, target); }
  void Lock(const std::string& path) override { files_.Lock(path); }
  bool Exists(const std::string& path) override { return files_.Exists(path); }

  std::vector<std::string> PlatformListing(const std::string& pattern) override {
    const std::string folder = pattern.substr(0, pattern.find_last_of('\\'));
    const std::string mask = pattern.substr(pattern.find_last_of('\\') + 1);
    std::vector<std::string> names;
    if (folder.size() > 2) {
      for (const char* dots : {".", ".."}) {
        if (fake::WildcardMatch(mask, dots)) names.push_back(dots);
      }
    }
    for (const std::string& path : files_.List(folder)) {
      const std::string below = path.substr(folder.size() + 1);
      if (below.find('\\') == std::string::npos && fake::WildcardMatch(mask, below)) names.push_back(below);
    }
    return names;
  }

  void SetEnvironment(const std::string& name, const std::string& value) override {
    files_.SetEnvironment(name, value);
  }
  void UnsetEnvironment(const std::string& name) override { files_.UnsetEnvironment(name); }

 private:
  fake::FakeFileSystem files_;
};

}  // namespace

std::unique_ptr<FileSystemArranger> MakeFileSystemArranger() {
  return std::make_unique<FakeFileSystemArranger>();
}

}  // namespace contract
