#pragma once
// Reads what a tour wrote: a snapshot's colours at points of the screen, and the texts that were on it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace exetest {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool isDark() const { return r < 90 && g < 90 && b < 90; }
  bool isLight() const { return r > 210 && g > 210 && b > 210; }
  // The demo's teal: green and blue well above red.
  bool isTeal() const { return g > r + 50 && b > r + 50; }
  // The demo guide's cover and icons: red well above green and blue.
  bool isReddish() const { return r > g + 40 && r > b + 30; }
  std::string text() const;
};

class SnapshotProbe {
 public:
  SnapshotProbe(const std::filesystem::path& folder, const std::string& name);
  bool exists() const { return loaded_; }
  // The colour at a point of the screen, in points (the snapshot is at the screen's scale).
  Rgb at(double x, double y) const;
  // The lightest colour (by its darkest channel) and the average colour of a rectangle, in points: what
  // a whole area holds, whatever texts or pictures happen to lie at one of its points.
  Rgb lightestIn(double x, double y, double width, double height) const;
  Rgb averageIn(double x, double y, double width, double height) const;
  const std::vector<std::string>& texts() const { return texts_; }
  bool shows(const std::string& text) const;

 private:
  bool loaded_ = false;
  int width_ = 0, height_ = 0;
  double scale_ = 2;
  std::vector<uint32_t> pixels_;
  std::vector<std::string> texts_;
};

// One stop of a tour: the snapshot's name, texts that must show and texts that must not.
struct TourStop {
  const char* name;
  std::vector<std::string> shows;
  std::vector<std::string> doesNotShow;
};

// Checks each stop's snapshot in the tour's output folder, naming the texts on screen where one is missing.
void expectTourStops(const std::filesystem::path& out, const std::vector<TourStop>& stops);

// Runs a tour of tests/exe in a home (with the extra options first) and checks its stops.
void walkTourIn(const std::filesystem::path& home, const std::string& tourName, const std::vector<std::string>& extra,
                const std::vector<TourStop>& stops);

}  // namespace exetest
