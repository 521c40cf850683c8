// A KML document from a guide file or an allowed web address, read as the outdoor map reads it: any
// bytes give a document or none, its overlays' pictures are looked for only inside the guide folder, and
// its lines and polygons draw at any scale.
#include <string>

#include "FuzzFolder.h"
#include "platform/foundation/SafePath.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/maps/KMLParser.h"
#include "platform/maps/MapView.h"

namespace {

// Hands the map the views the document makes for its overlays, as the outdoor map does.
struct DocumentViews : platform::MapViewDelegate {
  std::shared_ptr<platform::KMLParser> parser;
  std::shared_ptr<platform::OverlayView> mapViewViewForOverlay(platform::MapView&,
                                                              const std::shared_ptr<platform::Overlay>& overlay) override {
    return parser->viewForOverlay(overlay);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto folder = fuzz::home() / "Documents" / "expo";
  auto parser = platform::KMLParser::createWithData(std::string(reinterpret_cast<const char*>(data), size), folder);
  if (!parser->parseKML()) return 0;
  for (const auto& overlay : parser->groundOverlays()) {
    if (overlay->picture() && !platform::isPathWithinFolder(*overlay->picture(), folder)) __builtin_trap();
  }
  for (const auto& shape : parser->shapes()) {
    if (shape->mapRings().empty() || shape->mapRings().size() != shape->rings().size()) __builtin_trap();
    if (shape->style().lineWidth < 0 || shape->style().lineWidth > 100) __builtin_trap();
  }
  for (const auto& point : parser->points()) (void)point->coordinate();
  if (parser->overlays().empty()) return 0;
  // Drawn as the outdoor map draws them: fitted into a small map, then closer.
  static auto map = platform::MapView::create(platform::Rect(0, 0, 64, 64));
  static auto frame = platform::GraphicsContext::createBitmap({64, 64}, 1.0);
  auto views = std::make_shared<DocumentViews>();
  views->parser = parser;
  map->setDelegate(views);
  map->addOverlays(parser->overlayList());
  platform::MapRect fit = platform::MapRect::null();
  for (const auto& overlay : parser->overlays()) fit = platform::mapRectUnion(fit, overlay->boundingMapRect());
  map->setVisibleMapRect(fit);
  map->layoutSubviews();
  map->renderInContext(*frame);
  map->setCenterCoordinateZoomLevelAnimated(parser->overlays().front()->coordinate(), 18, false);
  map->layoutSubviews();
  map->renderInContext(*frame);
  map->removeOverlays(parser->overlayList());
  return 0;
}
