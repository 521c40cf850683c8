/*
 * Makes the two image views of a progress display and resizes the bar as the fraction grows. Both
 * views are placed in the same coordinates, the bar's position being worked out from the track's
 * frame, so they belong in one parent view. The bar is made first and afterwards only moved and
 * widened.
 */
#include "library/GuideDownloadBar.h"

#include <algorithm>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/kit/ImageView.h"

namespace kestroval {

namespace {

// An image view of a stretched picture; without the picture it is painted in the given colour instead.
std::shared_ptr<platform::ImageView> downloadBarPart(const platform::Rect& frame, const std::string& name, int leftCap,
                                                    int topCap, const platform::Color& colour) {
  auto view = platform::ImageView::create(frame);
  auto image = platform::Image::imageNamed(name);
  auto stretched = image ? image->stretchableImageWithLeftCapWidthTopCapHeight(leftCap, topCap) : nullptr;
  view->setImage(stretched);
  view->setBackgroundColor(stretched ? platform::Color::clearColor() : colour);
  return view;
}

}  // namespace

std::pair<std::shared_ptr<platform::ImageView>, std::shared_ptr<platform::ImageView>> GuideDownloadBar::makeTrackAndBar(
    const platform::Rect& trackFrame) {
  auto track = downloadBarPart(trackFrame, "progress-track-ipad", 30, 4, platform::Color::colorWithWhite(1, 0.3));
  auto bar = downloadBarPart({trackFrame.origin.x + 1, trackFrame.origin.y, kMinimumBarWidth, trackFrame.size.height},
                             "progress-bar-ipad", 5, 4, platform::Color::fromRGB255(76, 217, 100));
  return {track, bar};
}

void GuideDownloadBar::placeBarAlongTrack(platform::View& bar, const platform::View& track, float progress) {
  // Fractions outside 0 to 1 are pulled in, so 1.7 counts as 1.
  const double fraction = std::clamp(static_cast<double>(progress), 0.0, 1.0);
  platform::Rect frame = bar.frame();
  frame.origin.x = track.frame().origin.x + 1;
  // On a track 200 wide, 0.5 gives 98 and 1 gives 198, one unit short of each end; 0.03 gives 4,
  // raised to 10.
  frame.size.width = std::max(kMinimumBarWidth, track.frame().size.width * fraction - 2);
  bar.setFrame(frame);
}

}  // namespace kestroval
