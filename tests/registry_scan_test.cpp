/*
 * Runs TCleanThread over a fake registry, file system and dispatcher, and compares what it
 * reports, what it asks and what it opens. Execute walks the registry on the test's own thread and
 * only posts changes; the findings and the window fill when those queued tasks are run, which
 * Apply does one by one while logging each. Tests of rows or window changes therefore call Execute
 * first and Apply second, while tests of queries and opens can read the fakes straight after
 * Execute. Two tests near the end use Start and Stop to cover the real thread.
 */
#include "autoclean/registry_scan.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "autoclean/main_window.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_ui_dispatcher.h"
#include "platform/proxy_file_system.h"

namespace autoclean {
namespace {

using fake::FakeRegistry;
using platform::RootKey;
using Lines = std::vector<std::string>;

// The three roots match the three passes: extensions are looked for in ClassesRoot, then file
// references in LocalMachine, then in CurrentUser. That order decides the order of the expected
// rows.
constexpr RootKey kCR = RootKey::ClassesRoot;
constexpr RootKey kCU = RootKey::CurrentUser;
constexpr RootKey kLM = RootKey::LocalMachine;

// These are whole log lines as Apply builds them: the control's name, a space, then the new text.
// Changing the format in Apply means changing them too.
const char kPass1[] = "Panel1 Поиск неверных расширений. Подождите...";
const char kPass2[] = "Panel1 Поиск ошибок в реестре. Подождите...";
const char kPass3[] = "Panel1 Поиск неверных ссылок на файлы. Подождите...";
const char kDone[] = "Panel1 Анализ реестра завершен.";
const char kFinished[] = "Label5 Поиск завершен, нажмите кнопку \"Устранить проблемы\"";

// A finding as its RegistryFindings row shows it.
std::string Describe(const RegistryFinding& finding) {
  // Going through RegistryFindingRow ties the tests to what the list shows, so a column put in the
  // wrong place fails as a wrong value would.
  const ListRow row = RegistryFindingRow(finding);
  std::string text = "row " + row.caption;
  for (const std::string& item : row.subItems) text += "|" + item;
  return text;
}

// A scan over fakes, with the main window as start-up leaves it.
struct ScanRig {
  // Only drive C has a volume, so a path on Q stands for one whose drive is absent. Both
  // "\SOFTWARE" keys exist from the start, which gives passes 2 and 3 a top to open even in tests
  // that add nothing there. Button2 starts disabled so that enabling it at the end counts as a
  // change.
  ScanRig() {
    files.AddVolume('C', 0x1234);
    registry.AddKey(kLM, "\\SOFTWARE");
    registry.AddKey(kCU, "\\SOFTWARE");
    window.Button2.SetEnabled(false);
    // Not the "0" of the layout, so that every text the scan gives Label1 shows.
    window.Label1.SetText("-");
    scan.ScanExtensions = true;
    scan.ScanFileReferences = true;
  }

  // Runs the scan on this thread; nothing reaches the window until Apply.
  void Execute() {
    scan.Execute();
    // Checked after every run, so each test that uses the rig also proves that the walk closes its
    // keys, including those it skipped or was stopped in.
    EXPECT_EQ(registry.OpenKeyCount(), 0) << "a registry key was left open";
  }

  // Runs the queued window changes in order, one line per task.
  Lines Apply() {
    Lines lines;
    // The observer holds a reference to the local `lines`. It must be taken off every control
    // before Apply returns, or a later change to the window would write into a vector that is
    // gone.
    auto log = [&lines](forms::Control& control, forms::Change change) {
      std::string line = control.Name();
      switch (change) {
        case forms::Change::Text: line += " " + control.Text(); break;
        case forms::Change::Position: line += " " + std::to_string(control.Position()); break;
        case forms::Change::Visible: line += control.Visible() ? " shown" : " hidden"; break;
        case forms::Change::Enabled: line += control.Enabled() ? " enabled" : " disabled"; break;
      }
      lines.push_back(line);
    };
    for (forms::Control& control : window.form.Controls()) control.SetObserver(log);
    while (true) {
      // A finding is not a control, so no observer reports it. It is noticed by the list having
      // grown across one task, and its row is logged at the place in the sequence where it was
      // added.
      const std::size_t rows = findings.size();
      const std::size_t before = lines.size();
      // RunOne gives false once the queue is empty, which is the only way out of the loop.
      if (!ui.RunOne()) break;
      if (findings.size() > rows) {
        EXPECT_EQ(findings.size(), rows + 1);
        lines.push_back(Describe(findings.back()));
      }
      // A text set to what it already shows changes nothing the window can see.
      if (lines.size() == before) lines.push_back("(no change)");
      // Exactly one line per task, so a task that both added a row and changed a label would fail
      // here even if the end state were right.
      EXPECT_EQ(lines.size(), before + 1) << "each posted task makes one change";
    }
    for (forms::Control& control : window.form.Controls()) control.SetObserver(nullptr);
    return lines;
  }

  Lines Rows() const {
    Lines rows;
    for (const RegistryFinding& finding : findings) rows.push_back(Describe(finding));
    return rows;
  }

  // The opens asked, as "object asked -> path" lines.
  Lines Opens() const {
    Lines lines;
    for (const auto& open : registry.opens) {
      // Failed opens are left out. The object number tells which registry object did the opening,
      // so a walk can be told from the keys examined along the way.
      if (open.succeeded) lines.push_back(std::to_string(open.object) + " " + open.asked + " -> " + open.path);
    }
    return lines;
  }

  // The scan is declared last because it is built from all the members above it. Members are
  // destroyed in reverse order, so it also goes first, while the findings, the window and the
  // dispatcher still exist.
  fake::FakeFileSystem files;
  FakeRegistry registry;
  fake::FakeUiDispatcher ui;
  MainWindow window;
  std::vector<RegistryFinding> findings;
  TCleanThread scan{findings, RegistryScanDisplayOf(window), registry, files, ui};
};

// The expected row of a dead reference: caption, the data as read, hive, key, value name. An empty
// `value` is the default value and leaves the last column blank.
std::string Dead(const char* hive, const char* key, const char* value, const char* data) {
  return std::string("row Неверная ссылка на файл|") + data + "|" + hive + "|" + key + "|" + value;
}

// An extension appears twice, as the name and as the key with its backslash: ".xyz" gives
// ".xyz|HKCR|\.xyz|". The trailing bar is the empty value name.
std::string Empty(const char* name) {
  return std::string("row Неверное расширение|") + name + "|HKCR|\\" + name + "|";
}

TEST(RegistryScanTest, FindsAnEmptyExtensionKeyButNotItsLookAlikes) {
  ScanRig rig;
  // Only the first key qualifies. The others each miss by one thing: a default value that is set
  // though empty, a subkey, a named value, a name without a dot, and a dotted key that is not
  // directly below the root.
  rig.registry.AddKey(kCR, "\\.xyz");
  rig.registry.SetString(kCR, "\\.def", "", "");
  rig.registry.AddKey(kCR, "\\.sub\\ShellNew");
  rig.registry.SetString(kCR, "\\.named", "Content Type", "text/plain");
  rig.registry.AddKey(kCR, "\\nodot");
  rig.registry.AddKey(kCR, "\\progid\\.inner");
  rig.Execute();
  rig.Apply();
  EXPECT_EQ(rig.Rows(), (Lines{Empty(".xyz")}));
  EXPECT_EQ(rig.scan.ExtensionCount, 1);
  // The nested key is not merely unreported, it is never opened.
  for (const auto& open : rig.registry.opens) EXPECT_NE(open.path, "\\progid\\.inner");
}

// The queries are what reaches the file system: a path a value's tests have
// asked already (the file as written and as cleaned, a part before a space)
// is answered as it was, not asked again.
TEST(RegistryScanTest, ReportsADeadFileReferenceWithTheValueAsRead) {
  struct Case {
    RootKey root;
    const char* value;
    const char* data;
    Lines row;
    Lines queries;
  };
  // The second row shows the full order. The text is tried as a file, then the cleaned path, cut
  // after ".exe", as a folder and as a file, then the part before the first space, "C:\Program".
  // The part before the second space equals the cleaned path and is not asked again. In the first
  // row text and cleaned path are the same, so the file is asked once; in the third there is no
  // space to cut at.
  const Case cases[] = {
      {kCU,
       "Path",
       R"(C:\Program Files\Vendor\app.exe)",
       {Dead("HKCU", R"(\SOFTWARE\Vendor\App)", "Path", R"(C:\Program Files\Vendor\app.exe)")},
       {R"(VolumeSerial C:\)", R"(FileExists C:\Program Files\Vendor\app.exe)",
        R"(DirectoryExists C:\Program Files\Vendor\app.exe)", R"(FileExists C:\Program)"}},
      {kLM,
       "Path",
       R"(C:\Program Files\Vendor\app.exe -min)",
       {Dead("HKLM", R"(\SOFTWARE\Vendor\App)", "Path", R"(C:\Program Files\Vendor\app.exe -min)")},
       {R"(VolumeSerial C:\)", R"(FileExists C:\Program Files\Vendor\app.exe -min)",
        R"(DirectoryExists C:\Program Files\Vendor\app.exe)", R"(FileExists C:\Program Files\Vendor\app.exe)",
        R"(FileExists C:\Program)"}},
      {kCU,
       "",
       R"(C:\Old\old.dll,1)",
       {Dead("HKCU", R"(\SOFTWARE\Vendor\App)", "", R"(C:\Old\old.dll,1)")},
       {R"(VolumeSerial C:\)", R"(FileExists C:\Old\old.dll,1)", R"(DirectoryExists C:\Old\old.dll)",
        R"(FileExists C:\Old\old.dll)"}},
  };
  for (const Case& c : cases) {
    // A new rig for each case, so the list of queries starts empty and can be compared whole.
    ScanRig rig;
    rig.registry.SetString(c.root, R"(\SOFTWARE\Vendor\App)", c.value, c.data);
    rig.Execute();
    const Lines changes = rig.Apply();
    EXPECT_EQ(rig.Rows(), c.row) << c.data;
    EXPECT_EQ(rig.files.queries, c.queries) << c.data;
    // The row is looked up among the logged changes to see what comes right after it. Both checks
    // must abort, because the lines below read through the iterator.
    const auto row = std::find(changes.begin(), changes.end(), c.row[0]);
    ASSERT_NE(row, changes.end());
    ASSERT_NE(row + 1, changes.end());
    EXPECT_EQ(*(row + 1), "Label1 1") << "the count follows its row";
    EXPECT_EQ(rig.scan.FileReferenceCount, 1);
  }
}

TEST(RegistryScanTest, TestsAStringCheapestFirstAndStopsAtTheFirstThatFails) {
  struct Case {
    const char* data;
    Lines queries;
    bool found;
  };
  // Each list ends at the test that settled the value. An empty text and drive A, in either case,
  // cost no query at all. The first character is taken as the drive letter, so
  // "%SystemRoot%\x.exe" asks for the volume "%:\" and stops. "readme" has no extension and
  // "*.exe" is a pattern; both go no further than the file test. Only the last row fails every
  // test and is found.
  const Case cases[] = {
      {"", {}, false},
      {R"(A:\setup\setup.exe)", {}, false},
      {R"(a:\setup\setup.exe)", {}, false},
      {R"(Q:\Tool\tool.exe)", {R"(VolumeSerial Q:\)"}, false},
      {R"(%SystemRoot%\x.exe)", {R"(VolumeSerial %:\)"}, false},
      {R"(C:\Present\tool.exe)", {R"(VolumeSerial C:\)", R"(FileExists C:\Present\tool.exe)"}, false},
      {R"(C:\Present\tool.exe -min)",
       {R"(VolumeSerial C:\)", R"(FileExists C:\Present\tool.exe -min)", R"(DirectoryExists C:\Present\tool.exe)",
        R"(FileExists C:\Present\tool.exe)"},
       false},
      {R"(C:\Present\Data.d)",
       {R"(VolumeSerial C:\)", R"(FileExists C:\Present\Data.d)", R"(DirectoryExists C:\Present\Data.d)"},
       false},
      {R"(C:\a%b.)", {R"(VolumeSerial C:\)", R"(FileExists C:\a%b.)"}, false},
      {R"(C:\Tool\readme)", {R"(VolumeSerial C:\)", R"(FileExists C:\Tool\readme)"}, false},
      {R"(C:\Present\*.exe)", {R"(VolumeSerial C:\)", R"(FileExists C:\Present\*.exe)"}, false},
      {R"(C:\Gone\tool.exe)",
       {R"(VolumeSerial C:\)", R"(FileExists C:\Gone\tool.exe)", R"(DirectoryExists C:\Gone\tool.exe)"},
       true},
  };
  for (const Case& c : cases) {
    ScanRig rig;
    rig.files.AddFile(R"(C:\Present\tool.exe)");
    // A folder with a name like a file's, so that this row can be settled only by the folder test.
    rig.files.AddFolder(R"(C:\Present\Data.d)");
    rig.registry.SetString(kCU, R"(\SOFTWARE\V)", "v", c.data);
    rig.Execute();
    rig.Apply();
    EXPECT_EQ(rig.files.queries, c.queries) << c.data;
    EXPECT_EQ(rig.findings.size(), c.found ? 1u : 0u) << c.data;
  }
}

// A program followed by arguments is live when the program is there, even when
// the cleaned path (cut at the last extension) names nothing.
TEST(RegistryScanTest, AProgramFollowedByArgumentsIsLiveWhenTheProgramIsThere) {
  struct Case {
    const char* data;
    bool found;
  };
  // In the first row the last extension is ".cpl", so the cleaned path is the whole text and names
  // nothing; the part before the first space is the program, and the value is live. In the second
  // row the first space gives "C:\Program", which is no file, and only the next one gives the
  // program. The rows under "gone" and "Gone" have the same shapes with the program missing.
  const Case cases[] = {
      {R"(C:\WINDOWS\system32\rundll32.exe shell32.dll,Control_RunDLL desk.cpl)", false},
      {R"(C:\Program Files\App\app.exe -config settings.ini)", false},
      {R"(C:\Tools\run.exe lib.dll,Main)", false},
      {R"(C:\gone\app.exe -min)", true},
      {R"(C:\Program Files\Gone\app.exe -config settings.ini)", true},
      // Only a file counts: the folder C:\Program Files is no program.
      {R"(C:\Program Files x.exe)", true},
  };
  for (const Case& c : cases) {
    ScanRig rig;
    rig.files.AddFile(R"(C:\WINDOWS\system32\rundll32.exe)");
    rig.files.AddFile(R"(C:\Program Files\App\app.exe)");
    rig.files.AddFile(R"(C:\Tools\run.exe)");
    // An empty value name sets the default value, where a shell command is kept.
    rig.registry.SetString(kLM, R"(\SOFTWARE\Classes\x\shell\open\command)", "", c.data);
    rig.Execute();
    rig.Apply();
    EXPECT_EQ(rig.findings.size(), c.found ? 1u : 0u) << c.data;
  }
}

// A 32-bit program on 64-bit Windows: its own view redirects system32 to
// SysWOW64; the native view is the fake itself.
TEST(RegistryScanTest, APathIsDeadOnlyWhenMissingInBothViews) {
  struct Case {
    const char* data;
    bool found;
    bool foundInOneView;  // as a scan with the program's own view alone would find it
  };
  // native64.dll is missing for the program's own view, which looks in SysWOW64, but present in
  // the native one. wow32.dll is the reverse and needs only the first view. The third row makes
  // the second view answer for a cleaned path rather than the full text. gone.dll is in neither
  // and is the only real finding.
  const Case cases[] = {
      {R"(C:\WINDOWS\system32\native64.dll)", false, true},
      {R"(C:\WINDOWS\system32\wow32.dll)", false, false},
      {R"(C:\WINDOWS\system32\native64.exe -embedding)", false, true},
      {R"(C:\WINDOWS\system32\gone.dll)", true, true},
  };
  for (const Case& c : cases) {
    for (const bool bothViews : {true, false}) {
      fake::FakeFileSystem native;
      native.AddVolume('C', 1);
      native.AddFile(R"(C:\WINDOWS\system32\native64.dll)");
      native.AddFile(R"(C:\WINDOWS\system32\native64.exe)");
      native.AddFile(R"(C:\WINDOWS\SysWOW64\wow32.dll)");
      fake::Wow64View own(native);
      FakeRegistry registry;
      registry.SetString(kLM, R"(\SOFTWARE\V)", "v", c.data);
      fake::FakeUiDispatcher ui;
      std::vector<RegistryFinding> findings;
      // Without a second view the scan must behave as with the program's own view alone. Running
      // each row both ways shows that the second view is what saves the value.
      TCleanThread scan(findings, RegistryScanDisplay{}, registry, FileViews(own, bothViews ? &native : nullptr), ui);
      scan.ScanFileReferences = true;
      scan.Execute();
      // The empty display leaves only the findings to be filled, and they too wait for their
      // queued tasks, so the queue is emptied before counting.
      while (ui.RunOne()) {
      }
      EXPECT_EQ(findings.size(), (bothViews ? c.found : c.foundInOneView) ? 1u : 0u)
          << c.data << (bothViews ? " in both views" : " in one view");
    }
  }
}

TEST(RegistryScanTest, ThePathsOfAValueFoundInTheFirstViewAreNotAskedOfTheOther) {
  fake::FakeFileSystem native;
  native.AddVolume('C', 1);
  native.AddFile(R"(C:\WINDOWS\SysWOW64\wow32.dll)");
  fake::Wow64View own(native);
  FakeRegistry registry;
  registry.SetString(kLM, R"(\SOFTWARE\V)", "v", R"(C:\WINDOWS\system32\wow32.dll)");
  fake::FakeUiDispatcher ui;
  std::vector<RegistryFinding> findings;
  TCleanThread scan(findings, RegistryScanDisplay{}, registry, FileViews(own, &native), ui);
  scan.ScanFileReferences = true;
  scan.Execute();
  // The redirecting view passes its questions on to `native`, where they are recorded with the
  // SysWOW64 path. A question put to the native view itself would appear here as a further line
  // naming system32.
  EXPECT_EQ(native.queries, (Lines{R"(VolumeSerial C:\)", R"(FileExists C:\WINDOWS\SysWOW64\wow32.dll)"}));
}

TEST(RegistryScanTest, APathThatCannotBeLookedAtIsNotDead) {
  struct Case {
    const char* denied;
    const char* data;
  };
  // None of these files exists, so each value would be dead if the refusal counted as "missing".
  // The refusal falls on a different question in each row: a parent folder, the cleaned path, the
  // text as written, and the part before a space.
  const Case cases[] = {
      {R"(C:\Private)", R"(C:\Private\tool.exe)"},
      {R"(C:\Private\tool.exe)", R"(C:\Private\tool.exe -min)"},
      {R"(C:\Private\tool.exe -min)", R"(C:\Private\tool.exe -min)"},
      {R"(C:\Private\run.exe)", R"(C:\Private\run.exe lib.dll,Main)"},
  };
  for (const Case& c : cases) {
    ScanRig rig;
    rig.files.Deny(c.denied);
    rig.registry.SetString(kCU, R"(\SOFTWARE\V)", "v", c.data);
    rig.Execute();
    rig.Apply();
    EXPECT_TRUE(rig.findings.empty()) << c.data << " with " << c.denied << " denied";
  }
}

// A registry link back to an ancestor makes an endless chain of keys; the
// registry itself nests no deeper than 512 levels.
TEST(RegistryScanTest, TheWalkGoesNoDeeperThanTheRegistryCan) {
  ScanRig rig;
  std::string path = R"(\SOFTWARE)";
  // "\SOFTWARE" is level 1, so the first "\k" makes level 2. The chain runs one level past the
  // limit, and the last three levels each carry a value: 511, 512 and 513.
  for (int depth = 2; depth <= kMaxKeyDepth + 1; ++depth) {
    path += R"(\k)";
    if (depth >= kMaxKeyDepth - 1)
      rig.registry.SetString(kCU, path, "v", R"(C:\Gone\)" + std::to_string(depth) + ".exe");
  }
  rig.Execute();
  rig.Apply();
  // The value at level 513 is not reported. The count has to abort on failure, since the next
  // lines index the list.
  ASSERT_EQ(rig.findings.size(), 2u);
  EXPECT_EQ(rig.findings[0].text, R"(C:\Gone\511.exe)");
  EXPECT_EQ(rig.findings[1].text, R"(C:\Gone\512.exe)");
  EXPECT_EQ(rig.registry.OpenKeyCount(), 0);
}

TEST(RegistryScanTest, AsksEachDriveForItsVolumeOnceAPass) {
  ScanRig rig;
  // In pass 2 "a" asks for C, "b" for Q and "c" for a lower-case c, which counts as another
  // letter; "d" and "e" reuse the earlier answers, including the one that Q has no volume. "f"
  // belongs to pass 3 and asks for C afresh.
  rig.registry.SetString(kLM, R"(\SOFTWARE\V)", "a", R"(C:\Gone\a.exe)");
  rig.registry.SetString(kLM, R"(\SOFTWARE\V)", "b", R"(Q:\Gone\b.exe)");
  rig.registry.SetString(kLM, R"(\SOFTWARE\W)", "c", R"(c:\Gone\c.exe)");
  rig.registry.SetString(kLM, R"(\SOFTWARE\W)", "d", R"(Q:\Gone\d.exe)");
  rig.registry.SetString(kLM, R"(\SOFTWARE\W)", "e", R"(C:\Gone\e.exe)");
  rig.registry.SetString(kCU, R"(\SOFTWARE\U)", "f", R"(C:\Gone\f.exe)");
  rig.Execute();
  rig.Apply();
  Lines volumes;
  for (const std::string& query : rig.files.queries) {
    // rfind from position 0 tests whether the query begins with the word.
    if (query.rfind("VolumeSerial", 0) == 0) volumes.push_back(query);
  }
  // The letter as written is asked, as DriveSerial asks it; pass 3 asks again.
  EXPECT_EQ(volumes,
            (Lines{R"(VolumeSerial C:\)", R"(VolumeSerial Q:\)", R"(VolumeSerial c:\)", R"(VolumeSerial C:\)"}));
  // Both values on Q are missing from the rows: without a volume their drive is absent, and
  // nothing is said about the file.
  EXPECT_EQ(rig.Rows(), (Lines{Dead("HKLM", R"(\SOFTWARE\V)", "a", R"(C:\Gone\a.exe)"),
                               Dead("HKLM", R"(\SOFTWARE\W)", "c", R"(c:\Gone\c.exe)"),
                               Dead("HKLM", R"(\SOFTWARE\W)", "e", R"(C:\Gone\e.exe)"),
                               Dead("HKCU", R"(\SOFTWARE\U)", "f", R"(C:\Gone\f.exe)")}));
}

// A registry names the same few files again and again. A path is asked of
// the file system once a pass, but a value is taken for dead only on answers
// asked at that moment: a file that appears during the pass keeps every value
// that names it from then on.
TEST(RegistryScanTest, AsksOfAPathOnceAPassButFindsAValueDeadOnlyOnAnswersAskedAgain) {
  // The late file appears just after it is first asked for, while its first
  // value is examined.
  class AppearsWhenAsked : public platform::ProxyFileSystem {
   public:
    // The base class forwards every call to `files`; the second reference is kept because adding a
    // file is something only the fake can do.
    explicit AppearsWhenAsked(fake::FakeFileSystem& files) : ProxyFileSystem(files), files_(files) {}
    // The answer is taken before the file is added, so the first question still gets "missing" and
    // only later ones see the file. The counter sits behind the path test and thus counts
    // questions about this one path alone.
    platform::Presence FindFile(const std::string& path) override {
      const platform::Presence presence = Inner().FindFile(path);
      if (path == R"(C:\Late\late.exe)" && ++asked_ == 1) files_.AddFile(path);
      return presence;
    }

   private:
    fake::FakeFileSystem& files_;
    int asked_ = 0;
  };
  fake::FakeFileSystem files;
  files.AddVolume('C', 1);
  files.AddFile(R"(C:\Present\tool.exe)");
  AppearsWhenAsked changing(files);
  FakeRegistry registry;
  // "b" asks first, hears "missing" and is dead. "d" meets the remembered answer, which is not
  // enough to report it, so the path is asked again and is there now. "f" is in the next pass and
  // asks once more, which makes three. For gone.exe the second question, for "h", only confirms
  // the first.
  registry.SetString(kLM, R"(\SOFTWARE\A)", "a", R"(C:\Present\tool.exe)");
  registry.SetString(kLM, R"(\SOFTWARE\A)", "b", R"(C:\Late\late.exe)");
  registry.SetString(kLM, R"(\SOFTWARE\B)", "c", R"(C:\Present\tool.exe)");
  registry.SetString(kLM, R"(\SOFTWARE\B)", "d", R"(C:\Late\late.exe)");
  registry.SetString(kCU, R"(\SOFTWARE\C)", "e", R"(C:\Present\tool.exe)");
  registry.SetString(kCU, R"(\SOFTWARE\C)", "f", R"(C:\Late\late.exe)");
  registry.SetString(kLM, R"(\SOFTWARE\D)", "g", R"(C:\Gone\gone.exe)");
  registry.SetString(kLM, R"(\SOFTWARE\E)", "h", R"(C:\Gone\gone.exe)");
  fake::FakeUiDispatcher ui;
  std::vector<RegistryFinding> findings;
  TCleanThread scan(findings, RegistryScanDisplay{}, registry, changing, ui);
  scan.ScanFileReferences = true;
  scan.Execute();
  // Nothing is in the findings until the queued tasks have run.
  while (ui.RunOne()) {
  }
  Lines found;
  for (const RegistryFinding& finding : findings) found.push_back(finding.valueName);
  EXPECT_EQ(found, (Lines{"b", "g", "h"}));
  // The list is the inner fake's, so it shows what got through the scan's memory of answers.
  const Lines& asked = files.queries;
  EXPECT_EQ(std::count(asked.begin(), asked.end(), R"(FileExists C:\Present\tool.exe)"), 2) << "once a pass";
  // A value's tests ask a path once, though the file and its cleaned path are the same.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), R"(FileExists C:\Late\late.exe)"), 3)
      << "once for b, again for d, where it is found, and once for f";
  EXPECT_EQ(std::count(asked.begin(), asked.end(), R"(FileExists C:\Gone\gone.exe)"), 2)
      << "once for g, and again for h";
  EXPECT_EQ(std::count(asked.begin(), asked.end(), R"(VolumeSerial C:\)"), 2)
      << "once a pass, also when a value is asked again";
}

TEST(RegistryScanTest, ExaminesPlainStringsOnly) {
  ScanRig rig;
  rig.registry.SetExpandString(kLM, R"(\SOFTWARE\V)", "expand", R"(C:\Gone\a.exe)");
  // SetValue takes the raw bytes of the value, so the closing NUL is added by hand. Apart from
  // their type these values hold what a dead reference would.
  rig.registry.SetValue(kLM, R"(\SOFTWARE\V)", "binary", platform::kRegBinary, std::string(R"(C:\Gone\b.exe)") + '\0');
  rig.registry.SetValue(kLM, R"(\SOFTWARE\V)", "multi", platform::kRegMultiSz, std::string(R"(C:\Gone\c.exe)") + '\0');
  rig.registry.SetDword(kLM, R"(\SOFTWARE\V)", "dword", 0x5C3A43);
  rig.Execute();
  rig.Apply();
  // No query at all, not even for the volume: the type rules a value out before its data is looked
  // at.
  EXPECT_TRUE(rig.files.queries.empty());
  EXPECT_TRUE(rig.findings.empty());
}

TEST(RegistryScanTest, PassesOverAValueThatChangesBeforeItIsReadAndGoesOn) {
  ScanRig rig;
  rig.registry.SetString(kCU, R"(\SOFTWARE\V)", "a", R"(C:\Gone\a.exe)");
  rig.registry.SetString(kCU, R"(\SOFTWARE\V)", "b", R"(C:\Gone\b.exe)");
  rig.registry.SetString(kCU, R"(\SOFTWARE\W)", "c", R"(C:\Gone\c.exe)");
  // The values change between being listed and being read: "a" becomes a number, "b" a longer
  // text. Neither the old nor the new data may be reported, and "d" behind them in the same key
  // must still be reached.
  rig.registry.ChangeBeforeRead(kCU, R"(\SOFTWARE\V)", "a", platform::kRegDword, std::string(4, '\0'));
  rig.registry.ChangeBeforeRead(kCU, R"(\SOFTWARE\V)", "b", platform::kRegSz,
                                std::string(R"(C:\Gone\a much longer name.exe)") + '\0');
  rig.registry.SetString(kCU, R"(\SOFTWARE\V)", "d", R"(C:\Gone\d.exe)");
  rig.Execute();
  const Lines changes = rig.Apply();
  EXPECT_EQ(rig.Rows(), (Lines{Dead("HKCU", R"(\SOFTWARE\V)", "d", R"(C:\Gone\d.exe)"),
                               Dead("HKCU", R"(\SOFTWARE\W)", "c", R"(C:\Gone\c.exe)")}));
  // The closing change came last, so the two failed reads did not end the scan early.
  EXPECT_EQ(changes.back(), "Button2 enabled");
}

TEST(RegistryScanTest, NeverExaminesTheTopOfAPassAndWalksThroughKeysWithoutValues) {
  ScanRig rig;
  // Each pass begins its examination with the children of its top key, so a dead path stored in
  // the top itself is left alone, in all three roots.
  rig.registry.SetString(kCU, R"(\SOFTWARE)", "top", R"(C:\Gone\top.exe)");
  rig.registry.SetString(kLM, R"(\SOFTWARE)", "top", R"(C:\Gone\top.exe)");
  rig.registry.SetString(kCR, "", "root", R"(C:\Gone\root.exe)");
  // The keys between carry no values. A walk that went down only from keys with values would miss
  // this one.
  rig.registry.SetString(kLM, R"(\SOFTWARE\Empty\Deeper\Deepest)", "x", R"(C:\Gone\deep.exe)");
  rig.Execute();
  rig.Apply();
  EXPECT_EQ(rig.Rows(), (Lines{Dead("HKLM", R"(\SOFTWARE\Empty\Deeper\Deepest)", "x", R"(C:\Gone\deep.exe)")}));
}

TEST(RegistryScanTest, WalksByRelativeNamesAndReturnsByAbsoluteRestorePaths) {
  ScanRig rig;
  // With the extension pass off nothing is opened before pass 2, so its walk is object 1.
  rig.scan.ScanExtensions = false;
  rig.registry.AddKey(kLM, R"(\SOFTWARE\V\App)");
  rig.registry.AddKey(kLM, R"(\SOFTWARE\W)");
  rig.registry.AddKey(kCU, R"(\SOFTWARE\U)");
  rig.Execute();
  // Objects 1 and 5 are the two walks; every other object is one examined key.
  EXPECT_EQ(rig.Opens(), (Lines{
                             R"(1 \SOFTWARE -> \SOFTWARE)",
                             R"(2 \SOFTWARE\V -> \SOFTWARE\V)",
                             R"(1 V -> \SOFTWARE\V)",
                             R"(3 \SOFTWARE\V\App -> \SOFTWARE\V\App)",
                             R"(1 App -> \SOFTWARE\V\App)",
                             R"(1 \SOFTWARE\V\ -> \SOFTWARE\V)",
                             R"(1 \SOFTWARE\ -> \SOFTWARE)",
                             R"(4 \SOFTWARE\W -> \SOFTWARE\W)",
                             R"(1 W -> \SOFTWARE\W)",
                             R"(1 \SOFTWARE\ -> \SOFTWARE)",
                             R"(1 \ -> )",
                             R"(5 \SOFTWARE -> \SOFTWARE)",
                             R"(6 \SOFTWARE\U -> \SOFTWARE\U)",
                             R"(5 U -> \SOFTWARE\U)",
                             R"(5 \SOFTWARE\ -> \SOFTWARE)",
                             R"(5 \ -> )",
                         }));
}

TEST(RegistryScanTest, PassOneExaminesOnlyTheDirectSubkeysOfTheClassesRoot) {
  ScanRig rig;
  rig.scan.ScanFileReferences = false;
  rig.registry.AddKey(kCR, R"(\.a\b)");
  rig.registry.AddKey(kCR, R"(\c)");
  rig.Execute();
  // The first line has two spaces because the name asked is empty: the walk opens the root itself.
  // "\.a\b" does not occur, while "\c" is opened although it has no dot, since the name is judged
  // later.
  EXPECT_EQ(rig.Opens(), (Lines{"1  -> ", R"(2 \.a -> \.a)", R"(3 \c -> \c)", R"(1 \ -> )"}));
}

TEST(RegistryScanTest, GivesAnUnlistableSubkeyItsIndexAndWalksOnFromWhereItIs) {
  ScanRig rig;
  rig.registry.AddKey(kCU, R"(\SOFTWARE\First)");
  rig.registry.AddKey(kCU, R"(\SOFTWARE\Lost)");
  rig.registry.SetString(kCU, R"(\SOFTWARE\Third)", "v", R"(C:\Gone\third.exe)");
  // "Lost" is the second subkey, index 1, and so gets the name "0001". No such key exists, which
  // makes its opens fail, and the walk must then continue with "Third" from "\SOFTWARE" and not
  // from somewhere else.
  rig.registry.FailKeyEnumeration(kCU, R"(\SOFTWARE)", "Lost");
  rig.registry.AddKey(kCR, ".ok");
  rig.registry.AddKey(kCR, ".lost");
  rig.registry.FailKeyEnumeration(kCR, "", ".lost");
  rig.Execute();
  rig.Apply();
  Lines asked;
  // The failed opens are the ones of interest, so this reads the raw record; Opens would drop
  // them.
  for (const auto& open : rig.registry.opens) asked.push_back(open.asked);
  // The first name comes from pass 1. The other two come from pass 3, once for examining the key
  // by its absolute path and once for entering it by its bare name.
  EXPECT_NE(std::find(asked.begin(), asked.end(), R"(\0001)"), asked.end());
  EXPECT_NE(std::find(asked.begin(), asked.end(), R"(\SOFTWARE\0001)"), asked.end());
  EXPECT_NE(std::find(asked.begin(), asked.end(), "0001"), asked.end());
  EXPECT_EQ(rig.Rows(), (Lines{Empty(".ok"), Dead("HKCU", R"(\SOFTWARE\Third)", "v", R"(C:\Gone\third.exe)")}));
}

TEST(RegistryScanTest, KeysItCannotOpenAreSkippedAndTheirSiblingsStillWalked) {
  ScanRig rig;
  // "Closed" grants neither reading nor listing, so the dead reference below it stays unseen.
  // "QueryOnly" lets its values be read and is reported. "Open" comes last to prove that both
  // obstacles were passed.
  rig.registry.SetString(kLM, R"(\SOFTWARE\Closed\Inner)", "v", R"(C:\Gone\inner.exe)");
  rig.registry.SetGrantedAccess(kLM, R"(\SOFTWARE\Closed)", fake::reg::kDelete);
  rig.registry.SetString(kLM, R"(\SOFTWARE\QueryOnly)", "v", R"(C:\Gone\q.exe)");
  rig.registry.AddKey(kLM, R"(\SOFTWARE\QueryOnly\Sub)");
  rig.registry.SetGrantedAccess(kLM, R"(\SOFTWARE\QueryOnly)", fake::reg::kQueryValue);
  rig.registry.SetString(kLM, R"(\SOFTWARE\Open)", "v", R"(C:\Gone\open.exe)");
  rig.Execute();
  rig.Apply();
  EXPECT_EQ(rig.Rows(), (Lines{Dead("HKLM", R"(\SOFTWARE\QueryOnly)", "v", R"(C:\Gone\q.exe)"),
                               Dead("HKLM", R"(\SOFTWARE\Open)", "v", R"(C:\Gone\open.exe)")}));
}

TEST(RegistryScanTest, MakesEveryWindowChangeInOrderThroughTheDispatcher) {
  ScanRig rig;
  for (const char* ext : {".e1", ".e2", ".e3", ".e4"}) rig.registry.AddKey(kCR, std::string("\\") + ext);
  rig.registry.SetString(kLM, R"(\SOFTWARE\A)", "1", R"(C:\Gone\1.exe)");
  rig.registry.SetString(kLM, R"(\SOFTWARE\A)", "2", R"(C:\Gone\2.exe)");
  rig.registry.SetString(kLM, R"(\SOFTWARE\A\B)", "3", R"(C:\Gone\3.exe)");
  rig.registry.SetString(kCU, R"(\SOFTWARE\C)", "4", R"(C:\Gone\4.exe)");
  rig.registry.SetString(kCU, R"(\SOFTWARE\C)", "5", R"(C:\Gone\5.exe)");
  rig.Execute();

  // Everything is still as at start-up: the scan has finished, but its changes are only queued.
  EXPECT_EQ(rig.window.Panel1.Text(), "Быстрая очистка") << "the scan thread never touches the window";
  EXPECT_TRUE(rig.findings.empty());
  EXPECT_FALSE(rig.scan.Running);

  // Label1 counts only file references while the passes run, up to 5, and has no line during pass
  // 1. The closing value is the sum of both kinds, 4 extensions and 5 references, which gives 9.
  // Enabling Button2 is the last change, and other tests rely on that to know that the scan is
  // complete.
  EXPECT_EQ(rig.Apply(), (Lines{
                             kPass1,
                             "ProgressBar1 20",
                             Empty(".e1"),
                             Empty(".e2"),
                             Empty(".e3"),
                             Empty(".e4"),
                             "ProgressBar1 55",
                             kPass2,
                             Dead("HKLM", R"(\SOFTWARE\A)", "1", R"(C:\Gone\1.exe)"),
                             "Label1 1",
                             Dead("HKLM", R"(\SOFTWARE\A)", "2", R"(C:\Gone\2.exe)"),
                             "Label1 2",
                             Dead("HKLM", R"(\SOFTWARE\A\B)", "3", R"(C:\Gone\3.exe)"),
                             "Label1 3",
                             "ProgressBar1 80",
                             kPass3,
                             Dead("HKCU", R"(\SOFTWARE\C)", "4", R"(C:\Gone\4.exe)"),
                             "Label1 4",
                             Dead("HKCU", R"(\SOFTWARE\C)", "5", R"(C:\Gone\5.exe)"),
                             "Label1 5",
                             kDone,
                             "ProgressBar1 100",
                             "Label1 9",
                             kFinished,
                             "Image2 shown",
                             "Image1 hidden",
                             "Button2 enabled",
                         }));
}

TEST(RegistryScanTest, WithoutFindingsOrFlagsTheClosingUpdatesStillRun) {
  struct Case {
    bool extensions;
    bool references;
    Lines changes;
  };
  // These seven run whatever the flags say. "Label1 0" is logged as a change only because the rig
  // put another text there first.
  const Lines closing = {kDone,          "ProgressBar1 100", "Label1 0",       kFinished,
                         "Image2 shown", "Image1 hidden",    "Button2 enabled"};
  // Puts the lines of the passes that ran in front of the closing ones.
  auto with = [&closing](Lines lines) {
    lines.insert(lines.end(), closing.begin(), closing.end());
    return lines;
  };
  const Case cases[] = {
      {true, true, with({kPass1, "ProgressBar1 20", "ProgressBar1 55", kPass2, "ProgressBar1 80", kPass3})},
      {false, true, with({"ProgressBar1 55", kPass2, "ProgressBar1 80", kPass3})},
      {true, false, with({kPass1, "ProgressBar1 20"})},
      {false, false, closing},
  };
  for (const Case& c : cases) {
    ScanRig rig;
    // One key for each kind of pass to look at, neither of them a finding, so a pass that ran in
    // spite of its flag would leave an open behind.
    rig.registry.AddKey(kCR, R"(\txtfile)");
    rig.registry.AddKey(kLM, R"(\SOFTWARE\Empty)");
    rig.scan.ScanExtensions = c.extensions;
    rig.scan.ScanFileReferences = c.references;
    rig.Execute();
    EXPECT_EQ(rig.Apply(), c.changes);
    EXPECT_TRUE(rig.findings.empty());
    for (const auto& open : rig.registry.opens) {
      // Read each as "if the flag is off, this key was not opened". A pass switched off must not
      // touch the registry at all.
      EXPECT_TRUE(c.extensions || open.path != "\\txtfile");
      EXPECT_TRUE(c.references || open.path.rfind("\\SOFTWARE", 0) != 0);
    }
  }
}

TEST(RegistryScanTest, ClearingRunningStopsEveryPassButNotTheClosingUpdates) {
  ScanRig rig;
  rig.registry.AddKey(kCR, R"(\.e1)");
  rig.registry.SetString(kLM, R"(\SOFTWARE\A)", "v", R"(C:\Gone\a.exe)");
  rig.registry.SetString(kLM, R"(\SOFTWARE\A\Below)", "v", R"(C:\Gone\below.exe)");
  rig.registry.SetString(kLM, R"(\SOFTWARE\B)", "v", R"(C:\Gone\b.exe)");
  rig.registry.SetString(kCU, R"(\SOFTWARE\C)", "v", R"(C:\Gone\c.exe)");
  std::size_t stoppedAt = 0;
  // The flag is cleared in the middle of a pass, from within the open of "\SOFTWARE\A". The zero
  // test keeps the count of the first such open, should the key be opened again.
  rig.registry.onOpen = [&](const FakeRegistry::Open& open) {
    if (open.path == R"(\SOFTWARE\A)" && stoppedAt == 0) {
      rig.scan.Running = false;
      stoppedAt = rig.registry.opens.size();
    }
  };
  rig.Execute();
  EXPECT_EQ(rig.registry.opens.size(), stoppedAt) << "nothing is opened once Running is cleared";
  // The value of "A" is still reported, because its key had already been let through. "Below", "B"
  // and everything in pass 3 are not, though pass 3 still posts its caption and progress. The
  // total of 2 is one extension and one reference. Unlike Stop, clearing Running leaves the queued
  // changes valid.
  EXPECT_EQ(rig.Apply(), (Lines{
                             kPass1,
                             "ProgressBar1 20",
                             Empty(".e1"),
                             "ProgressBar1 55",
                             kPass2,
                             // The check that saw Running cleared had already passed its test.
                             Dead("HKLM", R"(\SOFTWARE\A)", "v", R"(C:\Gone\a.exe)"),
                             "Label1 1",
                             "ProgressBar1 80",
                             kPass3,
                             kDone,
                             "ProgressBar1 100",
                             "Label1 2",
                             kFinished,
                             "Image2 shown",
                             "Image1 hidden",
                             "Button2 enabled",
                         }));
}

TEST(RegistryScanTest, StartRunsTheScanOnItsOwnThreadAndStopWaitsForIt) {
  ScanRig rig;
  // Many keys, to make it likely that the scan is still at work when Stop is called. The checks
  // hold either way.
  for (int i = 0; i < 200; ++i) {
    rig.registry.SetString(kLM, "\\SOFTWARE\\K" + std::to_string(i), "v", R"(C:\Gone\x.exe)");
  }
  rig.scan.Start();
  rig.scan.Stop();
  // Stop has waited for the thread, so the flag and the open keys can be read here without racing
  // it.
  EXPECT_FALSE(rig.scan.Running);
  EXPECT_EQ(rig.registry.OpenKeyCount(), 0);
  // The closing updates are always posted; a stopped scan's never run.
  ASSERT_GT(rig.ui.Pending(), 0u);
  // The tasks are still in the queue and do get run, but they change nothing: no finding appears
  // and the button stays disabled.
  rig.Apply();
  EXPECT_TRUE(rig.findings.empty());
  EXPECT_FALSE(rig.window.Button2.Enabled());

  // An owner that wants the whole scan runs its changes until the last one.
  ScanRig full;
  full.registry.SetString(kCU, R"(\SOFTWARE\V)", "v", R"(C:\Gone\x.exe)");
  full.scan.Start();
  // The tasks run on this thread, so the button can be read between them. Its enabling is the
  // scan's last change; an empty queue alone would not mean the end, since the scan may still be
  // about to post, hence the yield.
  while (!full.window.Button2.Enabled()) {
    if (!full.ui.RunOne()) std::this_thread::yield();
  }
  // Only now, because stopping earlier would void whatever was still queued.
  full.scan.Stop();
  EXPECT_EQ(full.Rows(), (Lines{Dead("HKCU", R"(\SOFTWARE\V)", "v", R"(C:\Gone\x.exe)")}));
  EXPECT_EQ(full.window.Label1.Text(), "1");
}

TEST(RegistryScanTest, StopBeforeTheThreadRunsIsNotUndoneByItsStart) {
  ScanRig rig;
  rig.registry.SetString(kLM, R"(\SOFTWARE\K)", "v", R"(C:\Gone\x.exe)");
  // Calling Execute after Stop plays the part of a thread that gets going late. It must not reset
  // the stop: no key is opened, and the closing updates it may post are void.
  rig.scan.Stop();
  rig.scan.Execute();
  EXPECT_TRUE(rig.registry.opens.empty());
  rig.Apply();
  EXPECT_FALSE(rig.window.Button2.Enabled()) << "the stopped scan's closing updates ran";
}

}  // namespace
}  // namespace autoclean

namespace autoclean {
namespace {

// What the ANSI calls read as a look-alike of what the registry holds names
// another file, or another key, than the one there.
TEST(RegistryScanTest, NamesAndTextsTheCodePageCannotHoldAreNeverFindings) {
  ScanRig rig;
  // "Plain" and ".plain" are the exact ones and must be found. Each other entry is inexact in one
  // place: the data, the value's name, a key above the value, and the extension's own name. All
  // would be findings if their names and texts were taken at face value.
  rig.registry.SetString(kCU, R"(\SOFTWARE\Vendor)", "Plain", R"(C:\Gone\plain.exe)");
  rig.registry.SetString(kCU, R"(\SOFTWARE\Vendor)", "Text", R"(C:\Gone\Cafe\app.exe)");
  rig.registry.MarkValueDataInexact(kCU, R"(\SOFTWARE\Vendor)", "Text");
  rig.registry.SetString(kCU, R"(\SOFTWARE\Vendor)", "Muller", R"(C:\Gone\name.exe)");
  rig.registry.MarkValueNameInexact(kCU, R"(\SOFTWARE\Vendor)", "Muller");
  rig.registry.SetString(kCU, R"(\SOFTWARE\Cafe\Inner)", "Dead", R"(C:\Gone\inner.exe)");
  rig.registry.MarkNameInexact(kCU, R"(\SOFTWARE\Cafe)");
  rig.registry.AddKey(kCR, R"(\.cafe)");
  rig.registry.MarkNameInexact(kCR, R"(\.cafe)");
  rig.registry.AddKey(kCR, R"(\.plain)");
  rig.Execute();
  rig.Apply();
  EXPECT_EQ(rig.Rows(), (Lines{Empty(".plain"), Dead("HKCU", R"(\SOFTWARE\Vendor)", "Plain", R"(C:\Gone\plain.exe)")}));
  // An inexact key is not opened either, since the name at hand could belong to a different key.
  // That also keeps the walk from "Inner", whose own name is exact.
  for (const auto& open : rig.registry.opens) {
    EXPECT_EQ(open.asked.find("Cafe"), std::string::npos) << "opened by a stand-in name: " << open.asked;
    EXPECT_EQ(open.asked.find(".cafe"), std::string::npos) << "opened by a stand-in name: " << open.asked;
  }
}

// Each registry link is followed once, to a tree the pass has not walked; one
// that leads into, onto or above a walked tree is read as the key it is.
TEST(RegistryScanTest, FollowsEachLinkOnceToATreeNotWalkedYet) {
  const std::string user = FakeRegistry::kUserHive;
  ScanRig rig;
  // "Elsewhere" lies outside "\SOFTWARE", so the pass can reach it only through a link. The first
  // link is followed and the row carries the link's path. The second has the same target in
  // capitals and is recognised as walked.
  rig.registry.SetString(kCU, R"(\Elsewhere\Sub)", "Far", R"(C:\Gone\far.exe)");
  rig.registry.MakeLink(kCU, R"(\SOFTWARE\A\ToElsewhere)", user + R"(\Elsewhere)");
  rig.registry.MakeLink(kCU, R"(\SOFTWARE\B\AgainElsewhere)", user + R"(\ELSEWHERE)");
  rig.registry.SetString(kCU, R"(\SOFTWARE\Loop)", "Near", R"(C:\Gone\near.exe)");
  // These lead onto the key itself, above it, to the top of the walk, to a target that does not
  // exist, and to a key the walk reaches by itself. None is followed, so "Near" and "Last" each
  // appear once and under their plain paths.
  rig.registry.MakeLink(kCU, R"(\SOFTWARE\Loop\Back)", user + R"(\SOFTWARE\Loop)");
  rig.registry.MakeLink(kCU, R"(\SOFTWARE\Loop\Up)", user);
  rig.registry.MakeLink(kCU, R"(\SOFTWARE\Loop\Top)", user + R"(\SOFTWARE)");
  rig.registry.MakeLink(kCU, R"(\SOFTWARE\Loop\Dead)", user + R"(\Nowhere)");
  rig.registry.MakeLink(kCU, R"(\SOFTWARE\Loop\Below)", user + R"(\SOFTWARE\Z)");
  rig.registry.SetString(kCU, R"(\SOFTWARE\Z)", "Last", R"(C:\Gone\last.exe)");
  rig.Execute();
  rig.Apply();
  EXPECT_EQ(rig.Rows(), (Lines{
                            Dead("HKCU", R"(\SOFTWARE\A\ToElsewhere\Sub)", "Far", R"(C:\Gone\far.exe)"),
                            Dead("HKCU", R"(\SOFTWARE\Loop)", "Near", R"(C:\Gone\near.exe)"),
                            Dead("HKCU", R"(\SOFTWARE\Z)", "Last", R"(C:\Gone\last.exe)"),
                        }));
}

// The 32-bit view of HKLM\SOFTWARE is its Wow6432Node, where the shared keys
// are links to the keys both views share; the 64-bit view meets the same
// links below its own Wow6432Node, inside the tree it walks anyway.
TEST(RegistryScanTest, TheSharedClassesTreeIsWalkedOnceInEitherView) {
  for (bool thirtyTwoBit : {true, false}) {
    SCOPED_TRACE(thirtyTwoBit ? "32-bit view" : "64-bit view");
    ScanRig rig;
    // With the redirection, "\SOFTWARE" shows the content of Wow6432Node, and the real Classes
    // tree can be reached only through the link below.
    if (thirtyTwoBit) rig.registry.Redirect(kLM, "SOFTWARE", R"(SOFTWARE\Wow6432Node)");
    rig.registry.SetString(kLM, R"(\SOFTWARE\Classes\app\DefaultIcon)", "", R"(C:\Gone\icon.dll,-1)");
    rig.registry.SetString(kLM, R"(\SOFTWARE\Wow6432Node\Vendor)", "Path", R"(C:\Gone\vendor.exe)");
    rig.registry.MakeLink(kLM, R"(\SOFTWARE\Wow6432Node\Classes)", R"(\REGISTRY\MACHINE\SOFTWARE\Classes)");
    rig.Execute();
    rig.Apply();
    // In the 32-bit view the link leads out of the walked tree, so it is followed, after "Vendor",
    // and its row has the path "\SOFTWARE\Classes". In the 64-bit view Classes is walked first as
    // an ordinary key, so the link under Wow6432Node points at a tree already done. Either way the
    // icon is reported once.
    const Lines expected =
        thirtyTwoBit ? Lines{Dead("HKLM", R"(\SOFTWARE\Vendor)", "Path", R"(C:\Gone\vendor.exe)"),
                             Dead("HKLM", R"(\SOFTWARE\Classes\app\DefaultIcon)", "", R"(C:\Gone\icon.dll,-1)")}
                     : Lines{Dead("HKLM", R"(\SOFTWARE\Classes\app\DefaultIcon)", "", R"(C:\Gone\icon.dll,-1)"),
                             Dead("HKLM", R"(\SOFTWARE\Wow6432Node\Vendor)", "Path", R"(C:\Gone\vendor.exe)")};
    EXPECT_EQ(rig.Rows(), expected);
  }
}

}  // namespace
}  // namespace autoclean
