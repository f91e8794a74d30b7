/*
 * Drives the file operations through a table of cases on the FileSystemContract fixture. Each case
 * arranges its start, acts once, and names the result, the paths that must then exist with their
 * contents and those that must not. The loop gives each case a fresh arranger, so the lambdas must
 * ask for `arrange` and Files() when they run and keep neither from before. As the header defines
 * a test, only one source file of a program may include it.
 */
#pragma once

// The cleaner's file operations (replace a file whole, make folders, remove a
// tree) over whatever file system the program including this header tests:
// they must come out the same over the fake and over Windows.

#include <functional>
#include <string>
#include <vector>

#include "autoclean/file_operations.h"
#include "tests/contract/file_system_contract.h"

namespace contract {
namespace file_system_contract {

struct FileOperationCase {
  const char* what;
  // Null when a case starts from the empty scratch folder. `act` is called without such a check
  // and must be set.
  std::function<void()> arrange;
  std::function<bool()> act;
  bool result;
  // What must be there after it (its bytes, or any folder for "<folder>"),
  // and what must not.
  std::vector<std::pair<std::string, std::string>> present;
  std::vector<std::string> absent;
};

TEST_F(FileSystemContract, TheFileOperationsReplaceMakeAndRemoveWhatTheySayAndNothingElse) {
  // The loop ends at 300 or more, past the 260 characters of a usual Windows path. It grows by
  // whole components, so the path is too long while each name in it stays short.
  std::string deep = In("Ops\\Долго");
  while (deep.size() < 300) deep += "\\Папка с длинным именем";
  // The explicit length keeps the zero bytes: built from the literal alone, the string would end
  // after three bytes, at the first zero.
  const std::string bytes("\xFF\xFEW\0\r\0\n\0\0\0", 10);
  // Makes the parent folder through the arranger, then writes through the file system under test.
  // WriteNewFile refuses a name that is taken, so a case cannot write the same path twice.
  const auto file = [&](const std::string& path, const std::string& contents) {
    const std::string folder = path.substr(0, path.find_last_of('\\'));
    if (!arrange->Exists(folder)) arrange->AddFolder(folder);
    // A failed assertion returns from this lambda only, which is why it must return void; the case
    // itself goes on.
    ASSERT_TRUE(Files().WriteNewFile(path, contents)) << path;
  };
  // Wraps RemoveTree as an act that returns true whatever happened, so these cases are judged by
  // what is left. `folder` is captured by value because the argument may be a temporary that is
  // gone before the act runs.
  const auto removeTree = [&](const std::string& folder) -> std::function<bool()> {
    return [&, folder] {
      autoclean::RemoveTree(Files(), folder);
      return true;
    };
  };
  // The paths in the table are worked out while it is built; the lambdas run later, one case at a
  // time.
  const std::vector<FileOperationCase> cases = {
      {"a file replaced whole",
       [&] { file(In("Ops\\Файл.reg"), "old"); },
       [&] { return autoclean::ReplaceFile(Files(), In("Ops\\Файл.reg"), bytes); },
       true,
       {{In("Ops\\Файл.reg"), bytes}},
       {In("Ops\\Файл.reg.new")}},
      {"a file made where none is yet",
       [&] { arrange->AddFolder(In("Ops")); },
       [&] { return autoclean::ReplaceFile(Files(), In("Ops\\Файл.reg"), bytes); },
       true,
       {{In("Ops\\Файл.reg"), bytes}},
       {In("Ops\\Файл.reg.new")}},
      {"a new file a kill left beside it is written over",
       [&] {
         file(In("Ops\\Файл.reg"), "old");
         // The leftover must neither stop the replacement nor reach its result: afterwards the
         // `.new` name is free again.
         file(In("Ops\\Файл.reg.new"), "half");
       },
       [&] { return autoclean::ReplaceFile(Files(), In("Ops\\Файл.reg"), bytes); },
       true,
       {{In("Ops\\Файл.reg"), bytes}},
       {In("Ops\\Файл.reg.new")}},
      {"the new file's name taken by a folder",
       [&] {
         file(In("Ops\\Файл.reg"), "old");
         // Unlike a leftover file, a folder cannot be written over, so the replacement fails and
         // the old contents must still be whole.
         arrange->AddFolder(In("Ops\\Файл.reg.new"));
       },
       [&] { return autoclean::ReplaceFile(Files(), In("Ops\\Файл.reg"), bytes); },
       false,
       {{In("Ops\\Файл.reg"), "old"}, {In("Ops\\Файл.reg.new"), "<folder>"}},
       {}},
      {"a file replaced past the usual length",
       [&] { file(deep + "\\registry.reg", "old"); },
       [&] { return autoclean::ReplaceFile(Files(), deep + "\\registry.reg", bytes); },
       true,
       {{deep + "\\registry.reg", bytes}},
       {deep + "\\registry.reg.new"}},
      {"no folder to write in",
       nullptr,
       [&] { return autoclean::ReplaceFile(Files(), In("Ops\\Нет\\a.reg"), bytes); },
       false,
       {},
       {In("Ops\\Нет")}},
      {"folders made with their parents",
       nullptr,
       [&] { return autoclean::MakeFolders(Files(), In("Ops\\Новая\\Папка\\")); },
       true,
       {{In("Ops\\Новая\\Папка"), "<folder>"}},
       {}},
      {"folders that are there already",
       [&] { arrange->AddFolder(In("Ops\\Есть\\Уже")); },
       [&] { return autoclean::MakeFolders(Files(), In("Ops\\Есть\\Уже\\")); },
       true,
       {{In("Ops\\Есть\\Уже"), "<folder>"}},
       {}},
      {"a file where a folder would go",
       [&] { file(In("Ops\\Занято"), "mine"); },
       [&] { return autoclean::MakeFolders(Files(), In("Ops\\Занято\\Папка\\")); },
       false,
       {{In("Ops\\Занято"), "mine"}},
       {In("Ops\\Занято\\Папка")}},
      {"folders made past the usual length",
       nullptr,
       [&] { return autoclean::MakeFolders(Files(), deep + "\\Backup\\"); },
       true,
       {{deep + "\\Backup", "<folder>"}},
       {}},
      {"a tree removed with what it holds",
       [&] {
         // A file at the top, one in a subfolder and an empty subfolder: RemoveFolder refuses a
         // folder that is not empty, so the contents have to go before their folder.
         file(In("Ops\\Дерево\\a.txt"), "a");
         file(In("Ops\\Дерево\\Вложенная\\b.txt"), "b");
         arrange->AddFolder(In("Ops\\Дерево\\Пустая"));
       },
       removeTree(In("Ops\\Дерево\\")),
       true,
       {{In("Ops"), "<folder>"}},
       {In("Ops\\Дерево")}},
      // Whether the link itself goes is not asked: Wine 8 does not remove a link as a folder.
      {"a folder link in the tree never entered",
       [&] {
         // The target is made first because a link needs an existing one. It lies beside the tree,
         // so keep.txt can be lost only by following the link.
         file(In("Ops\\Цель\\keep.txt"), "keep");
         arrange->AddFolderLink(In("Ops\\Дерево\\Ссылка"), In("Ops\\Цель"));
       },
       removeTree(In("Ops\\Дерево\\")),
       true,
       {{In("Ops\\Цель\\keep.txt"), "keep"}},
       {}},
      {"a tree past the usual length",
       [&] { file(deep + "\\Дерево\\a.txt", "a"); },
       removeTree(deep + "\\Дерево\\"),
       true,
       {{deep, "<folder>"}},
       {deep + "\\Дерево"}},
      {"a file removed",
       [&] { file(In("Ops\\a.txt"), "a"); },
       [&] { return autoclean::RemoveFile(Files(), In("Ops\\a.txt")); },
       true,
       {},
       {In("Ops\\a.txt")}},
      {"no file to remove", nullptr, [&] { return autoclean::RemoveFile(Files(), In("Ops\\none.txt")); }, true, {}, {}},
      {"a folder is no file to remove",
       [&] { arrange->AddFolder(In("Ops\\a.txt")); },
       [&] { return autoclean::RemoveFile(Files(), In("Ops\\a.txt")); },
       false,
       {{In("Ops\\a.txt"), "<folder>"}},
       {}},
  };
  for (const FileOperationCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case in a scratch folder of its own: the last one goes before the next is made.
    arrange.reset();
    // Assignment alone would make the new arranger first and then destroy the old one, which takes
    // the scratch folder they share with it.
    arrange = MakeFileSystemArranger();
    if (c.arrange) c.arrange();
    // Not asserted, so a wrong result still lets the paths below be checked.
    EXPECT_EQ(c.act(), c.result);
    for (const auto& [path, contents] : c.present) {
      if (contents == "<folder>") {
        // A missing path counts as attributes 0 and fails here, with no empty optional read.
        EXPECT_TRUE(Files().Attributes(path).value_or(0) & platform::kAttrDirectory) << path;
      } else {
        // Compared as optionals, so a missing file is not taken for an empty one.
        EXPECT_EQ(Files().ReadWholeFile(path), std::optional<std::string>(contents)) << path;
      }
    }
    // Asked of the arranger and not of the file system under test, whose own wrong answer could
    // hide a leftover.
    for (const std::string& path : c.absent) EXPECT_FALSE(arrange->Exists(path)) << path;
  }
}

}  // namespace file_system_contract
}  // namespace contract
