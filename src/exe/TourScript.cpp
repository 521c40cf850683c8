/*
 * Turns a tour's text into steps, all or nothing: the first bad line discards the steps before it.
 * read() loads the whole file and passes it to parse(), which trims and counts the lines, skips
 * blanks and comments and gives the others to stepFrom(). That splits off the verb and checks the
 * rest by the verb's own rules. parse() then adds the line number and source, which the runner
 * needs for its messages.
 */
#include "exe/TourScript.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kestroval {

namespace {

// Stripping "\r" lets files with Windows line ends parse the same; a text of blanks alone gives an
// empty string.
std::string trimmed(const std::string& text) {
  size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string::npos) return {};
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(start, end - start + 1);
}

std::optional<double> numberFrom(const std::string& text) {
  // strtod() gives 0 for an empty string and stops at its terminator, so without this check a
  // missing coordinate would pass as 0.
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  // The whole text must be the number: "12px" is refused, and so are "inf", "nan" and an
  // overflowing "1e999".
  if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

// "type" keeps the text as written; "\n" in it stands for the return key.
std::string typedText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a backslash directly before "n" is replaced; before another character or at the end of
    // the text it is kept.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// One line into a step; an error text when it is none.
std::optional<TourStep> stepFrom(const std::string& line, std::string* why) {
  TourStep step;
  size_t space = line.find_first_of(" \t");
  std::string verb = line.substr(0, space);
  std::string rest = space == std::string::npos ? "" : trimmed(line.substr(space + 1));
  if (verb == "tap") {
    // The size check keeps a lone quote from counting as both ends. Only the outer quotes are
    // removed, so quotes inside a label stay part of it.
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
      step.kind = TourStep::Kind::TapText;
      step.text = rest.substr(1, rest.size() - 2);
      if (!step.text.empty()) return step;
    } else {
      std::istringstream words(rest);
      std::string x, y, extra;
      // Missing words stay empty and fail numberFrom(); `extra` catches a third word, so "tap 10
      // 20 30" is refused.
      words >> x >> y >> extra;
      auto px = numberFrom(x), py = numberFrom(y);
      if (px && py && extra.empty()) {
        step.kind = TourStep::Kind::TapPoint;
        step.x = *px;
        step.y = *py;
        return step;
      }
    }
    *why = "tap needs \"label text\" or X Y";
  } else if (verb == "drag") {
    std::istringstream words(rest);
    std::string x, y, to, x2, y2, extra;
    words >> x >> y >> to >> x2 >> y2 >> extra;
    auto px = numberFrom(x), py = numberFrom(y), qx = numberFrom(x2), qy = numberFrom(y2);
    if (px && py && to == "TO" && qx && qy && extra.empty()) {
      step.kind = TourStep::Kind::Drag;
      step.x = *px;
      step.y = *py;
      step.toX = *qx;
      step.toY = *qy;
      return step;
    }
    *why = "drag needs X Y TO X2 Y2";
  } else if (verb == "type") {
    step.kind = TourStep::Kind::Type;
    step.text = typedText(rest);
    if (!step.text.empty()) return step;
    *why = "type needs text";
  } else if (verb == "open") {
    step.kind = TourStep::Kind::Open;
    step.text = rest;
    if (!rest.empty() && rest.find_first_of(" \t") == std::string::npos) return step;
    *why = "open needs one link";
  } else if (verb == "push") {
    // The link first, then the alert's text.
    size_t gap = rest.find_first_of(" \t");
    step.kind = TourStep::Kind::Push;
    step.text = rest.substr(0, gap);
    step.alert = gap == std::string::npos ? "" : trimmed(rest.substr(gap + 1));
    if (!step.text.empty() && !step.alert.empty()) return step;
    *why = "push needs a link and the alert's text";
  } else if (verb == "wait") {
    // The character after "screen" must be a blank or the end, so "wait screens" is not read as a
    // screen named "s". "wait screen" alone comes in here to get the message about the missing
    // name.
    if (rest.rfind("screen", 0) == 0 && (rest.size() == 6 || rest[6] == ' ' || rest[6] == '\t')) {
      step.kind = TourStep::Kind::WaitScreen;
      step.text = trimmed(rest.substr(6));
      if (!step.text.empty()) return step;
      *why = "wait screen needs a screen name";
    } else if (rest.size() > 2 && rest.front() == '"' && rest.back() == '"') {
      step.kind = TourStep::Kind::WaitText;
      step.text = rest.substr(1, rest.size() - 2);
      return step;
    } else if (rest == "network") {
      step.kind = TourStep::Kind::WaitNetwork;
      // Tried last, after the word forms; a number outside 0 to 600 falls through to the general
      // message.
      return step;
    } else if (auto seconds = numberFrom(rest); seconds && *seconds >= 0 && *seconds <= 600) {
      step.kind = TourStep::Kind::WaitSeconds;
      step.seconds = *seconds;
      return step;
    } else {
      *why = "wait needs screen NAME, \"label text\", network or seconds (0 to 600)";
    }
  } else if (verb == "snapshot") {
    step.kind = TourStep::Kind::Snapshot;
    step.text = rest;
    if (TourScript::isValidSnapshotName(rest)) return step;
    *why = "snapshot needs a name of letters, digits, '.', '_' or '-'";
  } else {
    *why = "unknown step '" + verb + "'";
  }
  // Reached by each branch that set `why`; a partly filled step is dropped.
  return std::nullopt;
}

}  // namespace

// With no slash allowed and the two dot names refused, the name cannot lead out of the snapshot
// folder. Other names with dots, such as "a.b", pass.
bool TourScript::isValidSnapshotName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 100) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-';
    if (!ok) return false;
  }
  return true;
}

std::optional<std::vector<TourStep>> TourScript::parse(const std::string& text, std::string* error) {
  std::vector<TourStep> steps;
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  while (std::getline(lines, raw)) {
    ++number;
    std::string line = trimmed(raw);
    // The line is already trimmed, so an indented "#" also starts a comment; a "#" further along
    // belongs to the step.
    if (line.empty() || line.front() == '#') continue;
    std::string why;
    auto step = stepFrom(line, &why);
    if (!step) {
      if (error) *error = "line " + std::to_string(number) + " '" + line + "': " + why;
      return std::nullopt;
    }
    step->line = number;
    step->source = line;
    steps.push_back(std::move(*step));
  }
  // A text without steps gives an empty list, not a failure.
  return steps;
}

std::optional<std::vector<TourStep>> TourScript::read(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read the tour " + file.string();
    return std::nullopt;
  }
  std::ostringstream text;
  // An empty file sets the stream's fail bit here, but str() still gives an empty text, which
  // parses to no steps.
  text << in.rdbuf();
  return parse(text.str(), error);
}

}  // namespace kestroval
