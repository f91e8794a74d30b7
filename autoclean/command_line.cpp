/*
 * Turns the arguments after the program's name into one Command and holds the help text. The first
 * argument picks the command, and the number left over decides whether its form is accepted. A
 * form that does not fit becomes Help instead of an error, so a mistyped command starts neither a
 * scan nor a fix.
 */
#include "autoclean/command_line.h"

#include "platform/text.h"

namespace autoclean {

const char kCommandLineHelp[] =
    "Автоочистка из командной строки:\r\n"
    "\r\n"
    "autoclean.exe /auto\r\n"
    "    найти и устранить все проблемы без окна;\r\n"
    "autoclean.exe /list [ФАЙЛ]\r\n"
    "    записать найденное в ФАЙЛ или в консоль, ничего не меняя;\r\n"
    "autoclean.exe /restore [ПАПКА]\r\n"
    "    вернуть удалённое из папки восстановления (без ПАПКИ: из последней);\r\n"
    "autoclean.exe /?\r\n"
    "    эта справка.\r\n"
    "\r\n"
    "Код завершения: 0 - всё найденное устранено или ничего не найдено, список записан; "
    "1 - часть найденного осталась; 2 - не удалось выполнить поиск, создать папку восстановления "
    "или записать список; 3 - уже работает другая Автоочистка.";

namespace {

// The command word `argument` names ("/AUTO" and "-auto" both give "auto"), or "".
std::string CommandWord(const std::optional<std::string>& argument) {
  // A lone "/" and an argument the code page could not hold both give "", which matches no command
  // word.
  if (!argument || argument->size() < 2) return std::string();
  const char lead = (*argument)[0];
  if (lead != '/' && lead != '-') return std::string();
  return platform::Cp1251Lower(argument->substr(1));
}

}  // namespace

Command ParseCommandLine(const std::vector<std::optional<std::string>>& arguments) {
  const Command help{CommandKind::Help, std::string()};
  // Must come before arguments[0] is read and before size() - 1, which would wrap on an empty
  // list.
  if (arguments.empty()) return Command{};
  const std::string word = CommandWord(arguments[0]);
  const std::size_t extra = arguments.size() - 1;
  if (word == "auto" || word == "?") {
    if (extra != 0) return help;
    return Command{word == "auto" ? CommandKind::Auto : CommandKind::Help, std::string()};
  }
  if (word == "list" || word == "restore") {
    // An unquoted "/restore C:\My Folder" arrives as three arguments, so extra is 2 and help is
    // shown.
    if (extra > 1) return help;
    std::string path;
    if (extra == 1) {
      // A path Windows-1251 cannot hold would name another one, and an empty one none.
      if (!arguments[1] || arguments[1]->empty()) return help;
      path = *arguments[1];
    }
    return Command{word == "list" ? CommandKind::List : CommandKind::Restore, path};
  }
  return help;
}

}  // namespace autoclean
