// The registry scan (TCleanThread::Execute with both passes on, the Win32
// registry and file system) against a bare RegOpenKeyExA / RegEnumKeyExW /
// RegEnumValueA walk of exactly the keys the scan walks, in the same run:
// first over the registry as the prefix has it, then with a synthetic tree
// under HKCU\SOFTWARE\VeltranaBench of about 10 000 and then 100 000 keys
// (and 1 000 000 when VELTRANA_BENCH_HUGE=1), removed again at the end. Like
// the scan, the bare walk reads registry links as themselves and follows each
// one once, to a tree the pass has not walked (by the keys' real names), and
// does not enter a name the code page cannot hold.
//
//   registry_scan_bench.exe [rounds] [small|large|both]    default 5 rounds, both sizes

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "autoclean/finding_rules.h"
#include "autoclean/main_window.h"
#include "autoclean/registry_scan.h"
#include "bench/bench_timing_win.h"
#include "platform/win32/file_system_win.h"
#include "platform/win32/key_name_win.h"
#include "platform/win32/native_view_file_system_win.h"
#include "platform/win32/registry_win.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text_win.h"

namespace {

using bench::Median;
using bench::NowMs;

const char kBenchKey[] = "SOFTWARE\\VeltranaBench";
// Each vendor adds 1 001 keys.
constexpr int kProducts = 10;
constexpr int kComponents = 99;

// Window changes are applied at once on this thread, which keeps their order.
class ImmediateDispatcher : public platform::UiDispatcher {
 public:
  void Post(std::function<void()> task) override {
    ++posted;
    task();
  }
  long posted = 0;
};

// Counts the access objects the scan makes: one per examined key, one per pass.
class CountingRegistry : public platform::Registry {
 public:
  explicit CountingRegistry(platform::Registry& inner) : inner_(inner) {}
  std::unique_ptr<platform::RegistryKey> Make(platform::RootKey root, platform::RegistryAccess access) override {
    ++made;
    return inner_.Make(root, access);
  }
  long made = 0;

 private:
  platform::Registry& inner_;
};

// FNV-1a over every window change and every row, in order, so that two
// builds of the scan can be told to give the same results.
class Digest {
 public:
  void Add(const std::string& text) {
    for (const char c : text + '\n') value_ = (value_ ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  unsigned long long Value() const { return value_; }

 private:
  unsigned long long value_ = 14695981039346656037ull;
};

struct ScanResult {
  long keys = 0;
  long rows = 0;
  long changes = 0;
  unsigned long long digest = 0;
};

ScanResult RunScan(platform::Registry& registry, platform::FileSystem& files) {
  CountingRegistry counting(registry);
  autoclean::MainWindow window;
  Digest digest;
  for (forms::Control& control : window.form.Controls()) {
    control.SetObserver([&digest](forms::Control& changed, forms::Change) {
      digest.Add(std::string(changed.Name()) + " " + changed.Text() + " " + std::to_string(changed.Position()) +
                 (changed.Visible() ? " shown" : " hidden") + (changed.Enabled() ? " enabled" : " disabled"));
    });
  }
  ImmediateDispatcher ui;
  std::vector<autoclean::RegistryFinding> findings;
  autoclean::TCleanThread scan(findings, autoclean::RegistryScanDisplayOf(window), counting, files, ui);
  scan.ScanExtensions = true;
  scan.ScanFileReferences = true;
  scan.Execute();
  for (const autoclean::ListRow& row : autoclean::RegistryFindingRows(findings)) {
    std::string line = row.caption;
    for (const std::string& item : row.subItems) line += "|" + item;
    digest.Add(line);
  }
  return {counting.made - 3, static_cast<long>(findings.size()), ui.posted, digest.Value()};
}

struct BareResult {
  long keys = 0;
  long values = 0;
};

// What every reader of the three trees must do at least: open each key the
// scan walks once, from its parent, list its subkeys, and read each value's
// name, type and data once; a link's target is opened and named once.
class BareWalk {
 public:
  BareResult Run() {
    BareResult result;
    WalkChildren(HKEY_CLASSES_ROOT, false, result);
    WalkBelow(HKEY_LOCAL_MACHINE, "SOFTWARE", result);
    WalkBelow(HKEY_CURRENT_USER, "SOFTWARE", result);
    return result;
  }

 private:
  // Reads every value; true when one of them makes the key a registry link.
  bool ReadValues(HKEY key, BareResult& result) {
    bool link = false;
    for (DWORD i = 0;; ++i) {
      DWORD nameLength = static_cast<DWORD>(name_.size());
      DWORD type = 0;
      DWORD size = static_cast<DWORD>(data_.size());
      const LONG status = ::RegEnumValueA(key, i, name_.data(), &nameLength, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data_.data()), &size);
      if (status == ERROR_MORE_DATA && size > data_.size()) {
        data_.resize(size);
        --i;
        continue;
      }
      // Some keys fail every enumeration (Wine's Perflib\009 answers "invalid handle").
      if (status != ERROR_SUCCESS) return link;
      link = link || type == REG_LINK;
      ++result.values;
    }
  }

  // Whether the tree of the real name `name` is walked in this pass already.
  bool Walked(const std::string& name) const {
    return std::any_of(trees_.begin(), trees_.end(),
                       [&](const std::string& tree) { return autoclean::SameOrNested(tree, name); });
  }

  // The subkeys of `key`, each opened relative to it as itself: their values,
  // and when `deep` is set their whole subtrees, through a link when its
  // target is a tree not walked yet.
  void WalkChildren(HKEY key, bool deep, BareResult& result) {
    std::vector<std::string> names;
    for (DWORD i = 0;; ++i) {
      DWORD length = static_cast<DWORD>(wideName_.size());
      const LONG status = ::RegEnumKeyExW(key, i, wideName_.data(), &length, nullptr, nullptr, nullptr, nullptr);
      if (status != ERROR_SUCCESS) break;
      if (std::optional<std::string> name = platform::ExactText(wideName_.data(), length)) names.push_back(*name);
    }
    for (const std::string& child : names) {
      platform::UniqueKey opened;
      if (::RegOpenKeyExA(key, child.c_str(), REG_OPTION_OPEN_LINK, KEY_READ, opened.receive()) != ERROR_SUCCESS)
        continue;
      ++result.keys;
      const bool link = ReadValues(opened.get(), result);
      if (!deep) continue;
      if (!link) {
        WalkChildren(opened.get(), true, result);
        continue;
      }
      platform::UniqueKey target;
      if (trees_.empty() || ::RegOpenKeyExA(key, child.c_str(), 0, KEY_READ, target.receive()) != ERROR_SUCCESS)
        continue;
      const std::optional<std::wstring> wide = platform::KeyNameOf(target.get());
      const std::optional<std::string> name = wide ? platform::ExactText(*wide) : std::nullopt;
      if (!name || Walked(*name)) continue;
      trees_.push_back(*name);
      WalkChildren(target.get(), true, result);
    }
  }

  void WalkBelow(HKEY root, const char* top, BareResult& result) {
    trees_.clear();
    platform::UniqueKey opened;
    if (::RegOpenKeyExA(root, top, 0, KEY_READ, opened.receive()) != ERROR_SUCCESS) return;
    const std::optional<std::wstring> wide = platform::KeyNameOf(opened.get());
    if (const std::optional<std::string> name = wide ? platform::ExactText(*wide) : std::nullopt)
      trees_.push_back(*name);
    WalkChildren(opened.get(), true, result);
  }

  std::vector<char> name_ = std::vector<char>(16384);
  std::vector<wchar_t> wideName_ = std::vector<wchar_t>(256);
  std::vector<char> data_ = std::vector<char>(4096);
  std::vector<std::string> trees_;
};

bool SetString(HKEY key, const char* name, DWORD type, const std::string& text) {
  return ::RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

bool SetDword(HKEY key, const char* name, DWORD value) {
  return ::RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
         ERROR_SUCCESS;
}

platform::UniqueKey CreateKey(HKEY parent, const std::string& name) {
  platform::UniqueKey key;
  if (::RegCreateKeyExA(parent, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.receive(), nullptr) !=
      ERROR_SUCCESS) {
    key.forget();
  }
  return key;
}

// A component key as installers leave them: a display text and a version, and
// now and then a file that exists, an icon reference, a file that is gone, an
// expandable path and some binary flags. That gives about 2.6 values a key and
// 0.2 drive paths, twice as many paths as the registry of a fresh prefix has.
bool FillComponent(HKEY key, long n) {
  static const char* const kPresent[] = {"C:\\windows\\notepad.exe", "C:\\windows\\system32\\kernel32.dll",
                                         "C:\\windows\\regedit.exe", "C:\\windows\\system32\\user32.dll"};
  bool ok = SetString(key, "", REG_SZ, "Veltrana bench component " + std::to_string(n)) && SetDword(key, "Version", n);
  if (n % 8 == 0) ok = ok && SetString(key, "InstallPath", REG_SZ, kPresent[n / 8 % 4]);
  if (n % 20 == 1) ok = ok && SetString(key, "Icon", REG_SZ, "C:\\windows\\system32\\shell32.dll,-21");
  if (n % 40 == 2) {
    ok = ok && SetString(key, "Uninstall", REG_SZ,
                         "C:\\Program Files\\VeltranaGone\\p" + std::to_string(n) + "\\uninstall.exe");
  }
  if (n % 5 == 3) ok = ok && SetString(key, "Library", REG_EXPAND_SZ, "%SystemRoot%\\system32\\vbench.dll");
  if (n % 4 == 0) {
    const unsigned char flags[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ok = ok && ::RegSetValueExA(key, "Flags", 0, REG_BINARY, flags, sizeof flags) == ERROR_SUCCESS;
  }
  return ok;
}

// Adds the vendors from `from` up to `to` (and the tree's top); the number of keys made, -1 on failure.
long CreateTree(int from, int to) {
  platform::UniqueKey top = CreateKey(HKEY_CURRENT_USER, kBenchKey);
  if (!top) return -1;
  long keys = from == 0 ? 1 : 0;
  long n = static_cast<long>(from) * kProducts * kComponents;
  for (int v = from; v < to; ++v) {
    platform::UniqueKey vendor = CreateKey(top.get(), "Vendor" + std::to_string(v));
    if (!vendor || !SetString(vendor.get(), "", REG_SZ, "Vendor " + std::to_string(v))) return -1;
    ++keys;
    for (int p = 0; p < kProducts; ++p) {
      platform::UniqueKey product = CreateKey(vendor.get(), "Product" + std::to_string(p));
      if (!product || !SetDword(product.get(), "Installed", 1)) return -1;
      ++keys;
      for (int c = 0; c < kComponents; ++c) {
        platform::UniqueKey component = CreateKey(product.get(), "Component" + std::to_string(c));
        if (!component || !FillComponent(component.get(), n++)) return -1;
        ++keys;
      }
    }
  }
  return keys;
}

bool DeleteTree() {
  platform::Win32Registry registry;
  return registry.Make(platform::RootKey::CurrentUser, platform::RegistryAccess::All)
      ->DeleteKey(std::string("\\") + kBenchKey);
}

bool TreeExists() {
  platform::UniqueKey key;
  return ::RegOpenKeyExA(HKEY_CURRENT_USER, kBenchKey, 0, KEY_READ, key.receive()) == ERROR_SUCCESS;
}

struct SizeResult {
  long keys = 0;
  double scanMs = 0;
  double bareMs = 0;
};

SizeResult Measure(const char* label, int rounds, platform::Registry& registry, platform::FileSystem& files) {
  // One unmeasured run of each brings the registry and the files into the caches.
  double start = NowMs();
  const ScanResult expected = RunScan(registry, files);
  const double firstScan = NowMs() - start;
  start = NowMs();
  const BareResult bareExpected = BareWalk().Run();
  std::printf("%s: first runs: scan %.0f ms, bare walk %.0f ms\n", label, firstScan, NowMs() - start);
  std::printf(
      "%s: the scan examines %ld keys (%ld rows, %ld window changes, digest %016llx); the bare walk "
      "opens %ld keys, reads %ld values\n",
      label, expected.keys, expected.rows, expected.changes, expected.digest, bareExpected.keys, bareExpected.values);
  std::vector<double> scan, bare;
  for (int round = 0; round < rounds; ++round) {
    start = NowMs();
    const ScanResult a = RunScan(registry, files);
    scan.push_back(NowMs() - start);
    start = NowMs();
    const BareResult b = BareWalk().Run();
    bare.push_back(NowMs() - start);
    std::printf("  round %d: scan %.0f ms (%ld rows), bare walk %.0f ms, ratio %.3f\n", round + 1, scan.back(), a.rows,
                bare.back(), scan.back() / bare.back());
    if (a.digest != expected.digest || a.keys != expected.keys || b.keys != bareExpected.keys) {
      std::fprintf(stderr, "  the registry changed between rounds\n");
    }
  }
  SizeResult result{bareExpected.keys, Median(scan), Median(bare)};
  std::printf(
      "%s: keys %ld, scan median %.0f ms, bare walk median %.0f ms, ratio %.3f, per key: scan %.1f us, "
      "bare %.1f us\n",
      label, result.keys, result.scanMs, result.bareMs, result.scanMs / result.bareMs,
      1000 * result.scanMs / result.keys, 1000 * result.bareMs / result.keys);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string sizes = argc > 2 ? argv[2] : "both";
  const char* huge = std::getenv("VELTRANA_BENCH_HUGE");
  if (TreeExists() && !DeleteTree()) {
    std::fprintf(stderr, "cannot remove an old HKCU\\%s\n", kBenchKey);
    return 2;
  }

  platform::Win32Registry registry;
  platform::Win32FileSystem win32Files;
  platform::NativeViewFileSystem files(win32Files);

  std::vector<std::pair<std::string, SizeResult>> results;
  if (sizes != "large") results.emplace_back("as booted", Measure("as booted", rounds, registry, files));
  if (sizes == "small") return 0;

  struct Size {
    int vendors;
    const char* label;
    int rounds;
  };
  // A round of the largest size takes minutes: two of them say enough.
  std::vector<Size> steps = {{10, "with 10 000 more", rounds}, {100, "with 100 000 more", rounds}};
  if (huge && std::string(huge) == "1") steps.push_back({1000, "with 1 000 000 more", std::min(rounds, 2)});
  int made = 0;
  bool ok = true;
  for (const Size& step : steps) {
    double start = NowMs();
    const long keys = CreateTree(made, step.vendors);
    if (keys < 0) {
      std::fprintf(stderr, "cannot create HKCU\\%s\n", kBenchKey);
      ok = false;
      break;
    }
    made = step.vendors;
    std::printf("created %ld more keys below HKCU\\%s in %.0f ms\n", keys, kBenchKey, NowMs() - start);
    results.emplace_back(step.label, Measure(step.label, step.rounds, registry, files));
  }

  const double start = NowMs();
  const bool deleted = DeleteTree();
  std::printf("removed the synthetic tree in %.0f ms%s\n", NowMs() - start, deleted ? "" : " (FAILED)");

  std::printf("\nsize                     keys   scan ms   bare ms   ratio   scan us/key   bare us/key\n");
  for (const auto& [label, r] : results) {
    std::printf("%-20s %9ld %9.0f %9.0f %7.3f %13.1f %13.1f\n", label.c_str(), r.keys, r.scanMs, r.bareMs,
                r.scanMs / r.bareMs, 1000 * r.scanMs / r.keys, 1000 * r.bareMs / r.keys);
  }
  if (results.size() > 1) {
    const SizeResult& small = results.front().second;
    const SizeResult& large = results.back().second;
    std::printf("growth of the per-key cost from the first to the last size: scan x%.2f, bare x%.2f\n",
                (large.scanMs / large.keys) / (small.scanMs / small.keys),
                (large.bareMs / large.keys) / (small.bareMs / small.keys));
  }
  return ok && deleted ? 0 : 1;
}
