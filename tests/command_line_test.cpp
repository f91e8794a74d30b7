/*
 * Checks how a list of arguments becomes a command. A table pairs argument lists with the kind and
 * path they must give, and one loop parses each list and compares both fields, with anything
 * outside the known forms expected back as help with an empty path. A second test searches the
 * help text for the switches and the exit codes.
 */
#include "autoclean/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace autoclean {
namespace {

using Arguments = std::vector<std::optional<std::string>>;

struct ParseCase {
  Arguments arguments;
  Command expected;
};

TEST(CommandLineTest, EachCommandIsKnownInAnyCaseAndAnythingElseAsksForHelp) {
  const Command help{CommandKind::Help, ""};
  const ParseCase cases[] = {
      {{}, {CommandKind::Window, ""}},
      {{"/auto"}, {CommandKind::Auto, ""}},
      {{"-AUTO"}, {CommandKind::Auto, ""}},
      {{"/AuTo"}, {CommandKind::Auto, ""}},
      {{"/list"}, {CommandKind::List, ""}},
      {{"/LIST", "C:\\Отчёт.txt"}, {CommandKind::List, "C:\\Отчёт.txt"}},
      {{"/restore"}, {CommandKind::Restore, ""}},
      {{"-Restore", "C:\\Папка (2)\\"}, {CommandKind::Restore, "C:\\Папка (2)\\"}},
      {{"/?"}, help},
      // Unknown words, near misses and extra arguments.
      {{"auto"}, help},
      {{"/autox"}, help},
      {{"/"}, help},
      {{""}, help},
      {{"/auto", "/list"}, help},
      {{"/?", "x"}, help},
      {{"/list", "a", "b"}, help},
      {{"/list", ""}, help},
      {{"/ауто"}, help},
      // A character the code page cannot hold is no argument the cleaner knows.
      {{std::nullopt}, help},
      {{"/list", std::nullopt}, help},
      {{"/restore", std::nullopt}, help},
  };
  for (const ParseCase& c : cases) {
    std::string shown;
    for (const auto& argument : c.arguments) shown += "[" + argument.value_or("<none>") + "]";
    const Command command = ParseCommandLine(c.arguments);
    // Compared as integers, so a failure prints the two kinds as numbers.
    EXPECT_EQ(static_cast<int>(command.kind), static_cast<int>(c.expected.kind)) << shown;
    EXPECT_EQ(command.path, c.expected.path) << shown;
  }
}

TEST(CommandLineTest, TheHelpNamesEveryCommandAndEveryExitCode) {
  const std::string help = kCommandLineHelp;
  // The exit codes are searched with their dash, since a bare digit could match elsewhere in the
  // text.
  for (const char* word : {"/auto", "/list", "/restore", "/?", "0 - ", "1 - ", "2 - ", "3 - "})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace autoclean
