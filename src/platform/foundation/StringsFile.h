#pragma once
// Reader of the platform's strings-file syntax:
//   /* comment */  // comment
//   "KEY" = "value";
// Keys and values are quoted (or bare words of letters, digits, "_", ".", "-", "$", ":", "/"); escapes
// \" \\ \n \t \r \0 and \Uxxxx / \uxxxx (UTF-16 units, surrogate pairs joined). A "KEY"; entry maps the
// key to itself. The file may be UTF-8 (with or without BOM) or UTF-16 with a BOM.
#include <map>
#include <string>
#include <string_view>

namespace platform {

struct StringsFile {
  std::map<std::string, std::string> entries;
  // Empty when the whole file was read; otherwise where it stopped and why. Entries before that point
  // are kept.
  std::string error;

  static StringsFile parse(std::string_view bytes);
};

}  // namespace platform
