// A map tile file of a guide, read as the tiled map reads it on its drawing threads: any bytes give a tile
// or none, and drawing it into its rectangle never fails.
#include "FuzzFolder.h"
#include "maps/indoor/KestrovalImageTileSource.h"
#include "maps/indoor/TiledImageView.h"
#include "platform/graphics/GraphicsContext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto folder = fuzz::home() / "Documents" / "expo";
  fuzz::writeInput(folder / "plan_000000_000000_000000.png", data, size);
  auto source = std::make_shared<kestroval::KestrovalImageTileSource>();
  source->setBasePath((folder / "plan.png").string());
  source->setLevelsOfDetail(1);
  source->setTileSize({64, 64});
  source->setTotalSize({64, 64});
  auto view = kestroval::TiledImageView::create(platform::Rect(0, 0, 64, 64));
  view->setImageTileSource(source);
  auto context = platform::GraphicsContext::createBitmap({64, 64}, 1.0);
  view->drawRect(*context, platform::Rect(0, 0, 64, 64));
  return 0;
}
