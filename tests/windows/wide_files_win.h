#pragma once

// Files and folders laid out by their Unicode names, as another program makes
// them, folder links, and listings that read names without converting them.

#include <set>
#include <string>

namespace wintest {

// `text` in UTF-8, and UTF-8 `text` as UTF-16.
std::string Utf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

// The tests' Windows-1251 text in UTF-16 (platform::Wide), whatever the
// machine's code page.
std::wstring FromAnsi(const std::string& text);

// Creates or replaces a one-byte file at `path`; true on success. Paths that
// begin with "\\?\" keep trailing dots and spaces.
bool WriteWide(const std::wstring& path);

// Makes `link` (a full path where nothing is yet) a link to the folder
// `target`: a directory symbolic link where CreateSymbolicLinkW makes one.
// Wine 8's CreateSymbolicLinkW does nothing and Wine has no junctions, but it
// lists a Unix symbolic link as FILE_ATTRIBUTE_REPARSE_POINT |
// FILE_ATTRIBUTE_DIRECTORY and follows it: there /bin/ln makes one, started
// through Wine's "\\?\unix\" paths. Empty when the link is there; else why not.
std::string MakeFolderLink(const std::wstring& link, const std::wstring& target);

// Removes the link itself, never what it leads to (under Wine with /bin/rm,
// since neither RemoveDirectoryW nor DeleteFileW removes a Unix link to a
// folder there). True when nothing is at `link` afterwards.
bool RemoveFolderLink(const std::wstring& link);

// One line per file and folder below `folder` (a full path ending in "\",
// without "\\?\"), in UTF-8, folders ending in "\"; folder links are listed but
// not entered, and names with trailing dots or spaces are read as they are.
void WideListing(const std::wstring& folder, std::set<std::string>& lines);

}  // namespace wintest
