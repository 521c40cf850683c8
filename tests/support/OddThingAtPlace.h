#pragma once
// What a test puts where the application expects one of its own plain files, to see that a reader reads
// none of it, waits for nothing and moves it aside: a named pipe (which stalls a reader that opens it as a
// stream), links (leading nowhere, to a file of the user's outside the home that must stay as it is, or
// to /dev/zero, endless to a reader without a cap), a folder, a second name of a file.
#include <filesystem>
#include <string>
#include <vector>

namespace support {

struct OddThingAtPlace {
  enum class Kind { NamedPipe, DanglingLink, LinkToOutsideFile, LinkToDevZero, Folder, HardLink };
  Kind kind;
  const char* name;

  // Every kind, for a table of cases.
  static const std::vector<OddThingAtPlace>& all();
  // Every kind but a second name, for a reader of files that may rightly have several (a guide's files,
  // which an update links into its next version, and pictures): such a file is read where it is.
  static const std::vector<OddThingAtPlace>& allButASecondName();

  // Makes the thing at place (its folder made first). A link to a file outside, or a second name, points
  // at outside, which is written with outsideText first when missing.
  void putAt(const std::filesystem::path& place, const std::filesystem::path& outside) const;
  // putAt in place of the file the place holds (removed first), for a test that spoils a file the
  // application wrote.
  void putInsteadOf(const std::filesystem::path& place, const std::filesystem::path& outside) const;
  // True when what putAt made is now at "<place>.not-a-file" and nothing is left under the old name but,
  // perhaps, a plain file the application wrote afresh.
  bool isSetAside(const std::filesystem::path& place) const;
  // The path "<place>.not-a-file".
  static std::filesystem::path asidePath(const std::filesystem::path& place);
  // What the outside file holds, unchanged when nothing was written through a link.
  static const std::string outsideText;
};

// The text of a file, empty when it cannot be read.
std::string textOfFile(const std::filesystem::path& file);
// Whether a line of the log's breadcrumbs holds part (the line that says what was kept aside).
bool loggedLine(const std::string& part);

}  // namespace support
