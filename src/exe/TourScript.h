#pragma once
// A tour: a plain text file with one step per line, what a person does and looks at, in order.
//
//   tap "label text"     taps the middle of the text shown on screen (waits a little for it to show)
//   tap X Y              taps a point, in screen points
//   drag X Y TO X2 Y2    presses at a point, moves the finger to another over a second and lets go
//   type TEXT            types the rest of the line into the field being edited ("\n" presses return)
//   open LINK            the system hands the application a link, then activates it
//   push LINK TEXT       a push alert with the text arrives while the application runs; its link is LINK
//   wait screen NAME     waits until the screen NAME (a controller's class name) shows
//   wait "label text"    waits until the text shows on the screen
//   wait network         waits until the status bar shows no network activity (downloads have ended)
//   wait SECONDS         lets that much time pass
//   snapshot NAME        writes the screen as OUT/NAME.png and the texts on it as OUT/NAME.txt
//
// Blank lines and lines starting with "#" are skipped.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestroval {

struct TourStep {
  enum class Kind { TapText, TapPoint, Drag, Type, Open, Push, WaitScreen, WaitText, WaitNetwork, WaitSeconds, Snapshot };
  Kind kind = Kind::TapText;
  int line = 0;
  std::string source;  // the line as written, for messages
  std::string text;    // label text, typed text, link, screen or snapshot name
  std::string alert;   // a push alert's text
  double x = 0, y = 0;
  double toX = 0, toY = 0;  // where a drag ends
  double seconds = 0;
};

class TourScript {
 public:
  // The steps of a tour's text, or the first line that is not a step ("line N: ...") in `error`.
  static std::optional<std::vector<TourStep>> parse(const std::string& text, std::string* error);
  static std::optional<std::vector<TourStep>> read(const std::filesystem::path& file, std::string* error);
  // A snapshot name becomes a file name: letters, digits, ".", "_" and "-", never "." or "..".
  static bool isValidSnapshotName(const std::string& name);
};

}  // namespace kestroval
