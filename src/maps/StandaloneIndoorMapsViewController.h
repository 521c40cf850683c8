#pragma once
// The indoor maps opened by a link on their own, hosting themselves: a region's "Go to" callout and a
// chosen list row switch maps, and a region with several objects lists them in an overlay whose rows
// open their object or map. Every routed indoor map highlights the region tapped; a link may name an
// object to pin or a map to show.
#include <memory>

#include "maps/indoor/IndoorMapsViewController.h"
#include "ui/GenericOverlay.h"

namespace kestroval {

class StandaloneIndoorMapsViewController : public IndoorMapsViewController,
                                           public ChangeMapProtocol,
                                           public IndoorMapIndex,
                                           public OverlayProtocol {
 public:
  static constexpr double kOverlayDuration = 0.25;
  static constexpr double kTabletOverlayWidth = 500;

  static std::shared_ptr<StandaloneIndoorMapsViewController> create();

  // "title", and as the maps links carry them: "createpoi" or "createevent" (an id: its pin on the map of
  // its place) and "id" (a map to show).
  void setupWithParameters(const KTParameters& parameters) override;
  void changeMapToId(int mapId) override;
  void showMultipleItemsOverlay(const Location& location) override;
  void setMapIndex(int index) override { shownIndex_ = index; }
  void genericOverlayRowSelected(GenericOverlay& overlay, const platform::Value& item) override;

  int shownIndex() const { return shownIndex_; }
  // The rows of the overlay for a place's objects.
  static std::vector<platform::Value> overlayRowsForLocation(const Location& location);

  explicit StandaloneIndoorMapsViewController(const platform::Rect& frame) : IndoorMapsViewController(frame, false) {}

 private:
  int shownIndex_ = 0;
};

}  // namespace kestroval
