#pragma once
// Reads a KML document (the 2.0, 2.1 and 2.2 namespaces, with or without a prefix on its elements, or
// none): placemarks become point annotations (titled with their name, subtitled with their description)
// and line and polygon overlays (LineString, LinearRing, Polygon with its holes, any mix of them in a
// MultiGeometry), drawn in the document's styles (Style and StyleMap by id, or inline); ground overlays
// become overlays with their picture and lat/lon box; folders and documents may nest. What it does not
// read (network links, models, tours, photo and screen overlays, gx: extensions) is skipped and the rest
// is read; a coordinate that is not one is skipped and its neighbours kept. The XML reader refuses DTDs
// and entities; a document over kMaxDocumentBytes is not read; at most kMaxItems points and overlays are
// kept. A document that cannot be read gives nothing.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/maps/Annotation.h"
#include "platform/maps/GroundOverlay.h"
#include "platform/maps/ShapeOverlay.h"

namespace platform {

class KMLParser {
 public:
  static constexpr size_t kMaxDocumentBytes = 16 * 1024 * 1024;
  static constexpr size_t kMaxItems = 50000;

  // A document's text; pictures named by relative paths are looked for under baseFolder (when given),
  // through the safe join, so a document never names a file outside its folder.
  static std::shared_ptr<KMLParser> createWithData(std::string document, std::optional<std::filesystem::path> baseFolder = std::nullopt);
  // A document file: its folder is the base folder. A missing file parses to nothing.
  static std::shared_ptr<KMLParser> createWithFile(const std::filesystem::path& file);

  // Parses at once (once); true when the document was read.
  bool parseKML();
  bool didParse() const { return parsed_; }
  const std::optional<std::string>& error() const { return error_; }
  const std::vector<std::shared_ptr<PointAnnotation>>& points() const { return points_; }
  // Every overlay in the document's order: ground overlays, lines and polygons.
  const std::vector<std::shared_ptr<Overlay>>& overlays() const { return overlays_; }
  const std::vector<std::shared_ptr<GroundOverlay>>& groundOverlays() const { return groundOverlays_; }
  const std::vector<std::shared_ptr<ShapeOverlay>>& shapes() const { return shapes_; }
  std::vector<std::shared_ptr<Annotation>> annotations() const { return {points_.begin(), points_.end()}; }
  const std::vector<std::shared_ptr<Overlay>>& overlayList() const { return overlays_; }
  // The view of one of this document's overlays; none for another overlay.
  std::shared_ptr<OverlayView> viewForOverlay(const std::shared_ptr<Overlay>& overlay) const;

  KMLParser(std::string document, std::optional<std::filesystem::path> baseFolder)
      : document_(std::move(document)), baseFolder_(std::move(baseFolder)) {}

 private:
  std::string document_;
  std::optional<std::filesystem::path> baseFolder_;
  bool parsed_ = false;
  bool attempted_ = false;
  std::optional<std::string> error_;
  std::vector<std::shared_ptr<PointAnnotation>> points_;
  std::vector<std::shared_ptr<Overlay>> overlays_;
  std::vector<std::shared_ptr<GroundOverlay>> groundOverlays_;
  std::vector<std::shared_ptr<ShapeOverlay>> shapes_;
};

// "lon,lat[,alt]" (the first tuple of a coordinates text); none when it is not two finite numbers within
// the world.
std::optional<LocationCoordinate2D> parseKMLCoordinates(std::string_view text);
// Every "lon,lat[,alt]" tuple of a coordinates text, in order; a tuple that is not one is left out.
std::vector<LocationCoordinate2D> parseKMLCoordinateList(std::string_view text);
// A KML colour, "aabbggrr" in hexadecimal (a leading "#" allowed); none for anything else.
std::optional<Color> parseKMLColor(std::string_view text);

}  // namespace platform
