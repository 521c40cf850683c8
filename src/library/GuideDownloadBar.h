#pragma once
// The download progress of a guide row or tile: a track, and a bar along it that grows with the fraction
// of the bundle received.
#include <memory>
#include <utility>

#include "platform/graphics/Geometry.h"

namespace platform {
class ImageView;
class View;
}  // namespace platform

namespace kestroval {

struct GuideDownloadBar {
  static constexpr double kMinimumBarWidth = 10;

  // Track and bar painted with their stretched pictures (plain colours without them); the bar starts at
  // its minimum width at the track's left end.
  static std::pair<std::shared_ptr<platform::ImageView>, std::shared_ptr<platform::ImageView>> makeTrackAndBar(
      const platform::Rect& trackFrame);
  // x = track x + 1 and width max(10, track width × progress − 2), so a started download always shows some
  // bar; y and height stay.
  static void placeBarAlongTrack(platform::View& bar, const platform::View& track, float progress);
};

}  // namespace kestroval
