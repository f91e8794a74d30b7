// The temporary-file walk against a bare find-first walk that opens each file
// once for its size, over the same tree of 100 000 files, in the same run.
//
//   temp_scan_bench.exe [folder] [rounds]    default C:\bench\tree\ and 5 rounds

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "autoclean/temp_scan.h"
#include "bench/bench_timing_win.h"
#include "platform/win32/file_system_win.h"
#include "platform/win32/unique_handle.h"

namespace {

using bench::Median;
using bench::NowMs;

constexpr int kTopFolders = 100;
constexpr int kSubfolders = 10;
constexpr int kFilesPerFolder = 100;
constexpr long kFiles = static_cast<long>(kTopFolders) * kSubfolders * kFilesPerFolder;

std::string FolderName(const std::string& root, int top, int sub) {
  return root + "d" + std::to_string(top) + "\\s" + std::to_string(sub) + "\\";
}

// Builds the tree once; a marker file records that it is complete.
bool EnsureTree(const std::string& root) {
  const std::string marker = root + "complete.marker";
  if (GetFileAttributesA(marker.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  std::printf("creating %ld files below %s\n", kFiles, root.c_str());
  CreateDirectoryA(root.c_str(), nullptr);
  const std::vector<char> bytes(6 * 1024, 'x');
  for (int top = 0; top < kTopFolders; ++top) {
    CreateDirectoryA((root + "d" + std::to_string(top)).c_str(), nullptr);
    for (int sub = 0; sub < kSubfolders; ++sub) {
      const std::string folder = FolderName(root, top, sub);
      CreateDirectoryA(folder.c_str(), nullptr);
      for (int n = 0; n < kFilesPerFolder; ++n) {
        const std::string path = folder + "f" + std::to_string(n) + ".tmp";
        platform::UniqueFile file(
            CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
          std::fprintf(stderr, "cannot create %s\n", path.c_str());
          return false;
        }
        // Sizes from 0 to 6 KiB, so that the totals are not all zero.
        const DWORD size = static_cast<DWORD>((n % 7) * 1024);
        DWORD written = 0;
        if (size && !WriteFile(file.get(), bytes.data(), size, &written, nullptr)) return false;
      }
    }
  }
  platform::UniqueFile done(
      CreateFileA(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  return static_cast<bool>(done);
}

struct WalkResult {
  long files = 0;
  double megabytes = 0;
};

// The baseline: what any walk that reads every file's size must do at least.
void BareWalk(const std::string& folder, WalkResult& result) {
  WIN32_FIND_DATAA data;
  platform::UniqueFind find(FindFirstFileA((folder + "*.*").c_str(), &data));
  if (!find) return;
  do {
    const std::string path = folder + data.cFileName;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (std::string(data.cFileName) != "." && std::string(data.cFileName) != "..") BareWalk(path + "\\", result);
      continue;
    }
    platform::UniqueFile file(
        CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const long long size = file ? static_cast<long long>(GetFileSize(file.get(), nullptr)) : -1;
    result.megabytes += static_cast<double>(size / 1024) / 1024.0;
    ++result.files;
  } while (FindNextFileA(find.get(), &data));
}

WalkResult CollectWalk(platform::FileSystem& files, const std::string& folder) {
  // As the temporary-file scan takes each file: its size read, then its path kept.
  std::vector<std::string> list;
  double total = 0;
  autoclean::CollectFiles(files, folder, "", [&](std::string path) {
    total += autoclean::FileMegabytes(autoclean::GetFileSize(files, path));
    list.push_back(std::move(path));
  });
  return {static_cast<long>(list.size()), total};
}

}  // namespace

int main(int argc, char** argv) {
  std::string root = argc > 1 ? argv[1] : "C:\\bench\\tree\\";
  if (root.back() != '\\') root += '\\';
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  if (!EnsureTree(root)) return 2;

  platform::Win32FileSystem files;
  // One unmeasured walk of each kind brings the tree into the caches.
  WalkResult expected;
  BareWalk(root, expected);
  const WalkResult warm = CollectWalk(files, root);
  // The marker file is part of the tree for both walks.
  if (warm.files != expected.files || warm.files != kFiles + 1) {
    std::fprintf(stderr, "the walks disagree: CollectFiles %ld files, bare walk %ld, expected %ld\n", warm.files,
                 expected.files, kFiles + 1);
    return 2;
  }

  std::vector<double> collect, bare;
  for (int round = 0; round < rounds; ++round) {
    double start = NowMs();
    const WalkResult a = CollectWalk(files, root);
    collect.push_back(NowMs() - start);
    start = NowMs();
    WalkResult b;
    BareWalk(root, b);
    bare.push_back(NowMs() - start);
    std::printf("round %d: CollectFiles %.0f ms (%.2f MB), bare walk %.0f ms (%.2f MB)\n", round + 1, collect.back(),
                a.megabytes, bare.back(), b.megabytes);
  }
  const double a = Median(collect), b = Median(bare);
  std::printf("files: %ld\nCollectFiles median: %.0f ms\nbare walk median: %.0f ms\nratio: %.3f\n", expected.files, a,
              b, a / b);
  return 0;
}
