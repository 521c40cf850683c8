/*
 * Loads the picture and the text list a tour saved under one name, and answers questions about
 * colours and texts from them. The constructor does all the reading; the colour queries go through
 * at(), which turns screen points into pixels. The functions at the end run a tour, require a zero
 * exit code and then probe each stop's snapshot.
 */
#include "SnapshotProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "ExecutableRun.h"
#include "platform/graphics/Image.h"

namespace exetest {

std::string Rgb::text() const {
  return "rgb(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ")";
}

SnapshotProbe::SnapshotProbe(const std::filesystem::path& folder, const std::string& name) {
  auto image = platform::Image::imageWithContentsOfFile(folder / (name + ".png"));
  std::ifstream texts(folder / (name + ".txt"));
  for (std::string line; std::getline(texts, line);) texts_.push_back(line);
  // The texts are already kept here, so a missing picture leaves them readable while exists() is
  // false.
  if (!image) return;
  loaded_ = true;
  width_ = image->pixelWidth();
  height_ = image->pixelHeight();
  pixels_ = image->pixels();
}

Rgb SnapshotProbe::at(double x, double y) const {
  int px = static_cast<int>(x * scale_), py = static_cast<int>(y * scale_);
  // Outside the picture, or with none loaded, the answer is black, which isDark() accepts; check
  // exists() first.
  if (!loaded_ || px < 0 || py < 0 || px >= width_ || py >= height_) return {};
  uint32_t argb = pixels_[static_cast<size_t>(py) * width_ + px];
  return {static_cast<int>((argb >> 16) & 0xff), static_cast<int>((argb >> 8) & 0xff), static_cast<int>(argb & 0xff)};
}

Rgb SnapshotProbe::lightestIn(double x, double y, double width, double height) const {
  Rgb lightest;
  bool any = false;
  // Half-point steps at scale 2 sample each pixel once: 10 by 10 points take 400 samples.
  for (double py = y; py < y + height; py += 1 / scale_) {
    for (double px = x; px < x + width; px += 1 / scale_) {
      Rgb c = at(px, py);
      // Ranked by darkest channel, (100, 100, 100) beats (250, 250, 40).
      if (!any || std::min({c.r, c.g, c.b}) > std::min({lightest.r, lightest.g, lightest.b})) lightest = c;
      any = true;
    }
  }
  return lightest;
}

Rgb SnapshotProbe::averageIn(double x, double y, double width, double height) const {
  long r = 0, g = 0, b = 0, count = 0;
  for (double py = y; py < y + height; py += 1 / scale_) {
    for (double px = x; px < x + width; px += 1 / scale_) {
      Rgb c = at(px, py);
      r += c.r;
      g += c.g;
      b += c.b;
      ++count;
    }
  }
  if (count == 0) return {};
  // Integer division drops the fraction, and points outside the picture count as black, darkening
  // the average.
  return {static_cast<int>(r / count), static_cast<int>(g / count), static_cast<int>(b / count)};
}

bool SnapshotProbe::shows(const std::string& text) const {
  // Matches a whole line exactly; part of a line is not found.
  return std::find(texts_.begin(), texts_.end(), text) != texts_.end();
}

void expectTourStops(const std::filesystem::path& out, const std::vector<TourStop>& stops) {
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.name);
    SnapshotProbe snapshot(out, stop.name);
    // A missing snapshot ends the whole check, leaving later stops unexamined, whereas a wrong
    // text lets it go on.
    ASSERT_TRUE(snapshot.exists());
    std::string texts;
    for (const auto& t : snapshot.texts()) texts += "\n  " + t;
    for (const auto& text : stop.shows) EXPECT_TRUE(snapshot.shows(text)) << text << " not among:" << texts;
    for (const auto& text : stop.doesNotShow) EXPECT_FALSE(snapshot.shows(text)) << text << " among:" << texts;
  }
}

void walkTourIn(const std::filesystem::path& home, const std::string& tourName, const std::vector<std::string>& extra,
                const std::vector<TourStop>& stops) {
  auto out = home / "snapshots";
  auto result = runTour(tourName, home / "kestroval", out, extra);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, stops);
}

}  // namespace exetest
