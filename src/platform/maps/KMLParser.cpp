#include "platform/maps/KMLParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/foundation/SafePath.h"
#include "platform/foundation/XMLReader.h"
#include "platform/maps/GroundOverlay.h"
#include "platform/maps/KMLStyleTable.h"
#include "platform/maps/ShapeOverlayView.h"

namespace platform {

namespace {

std::string_view localName(std::string_view name) {
  auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool isKMLSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmedView(std::string_view text) {
  while (!text.empty() && isKMLSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isKMLSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string trimmed(std::string_view text) { return std::string(trimmedView(text)); }

std::optional<double> finiteNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // from_chars reads a subset of what strtod reads (no "+", hexadecimal, spaces or locale) and rounds the
  // same, so when it reads the whole text the answer is strtod's; anything else is left to strtod.
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc() && end == text.data() + text.size() && std::isfinite(value)) return value;
  const std::string terminated(text);
  char* stop = nullptr;
  value = std::strtod(terminated.c_str(), &stop);
  if (stop == terminated.c_str() || *stop != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool isKnownNamespace(std::string_view uri) {
  return uri == "http://www.opengis.net/kml/2.2" || uri == "http://earth.google.com/kml/2.2" ||
         uri == "http://earth.google.com/kml/2.1" || uri == "http://earth.google.com/kml/2.0";
}

// The elements the reader looks at; everything else is Other and only passed through.
enum class KmlTag : uint8_t {
  Other, Placemark, GroundOverlay, Name, Description, Point, LineString, LinearRing, Polygon, OuterBoundaryIs,
  InnerBoundaryIs, Coordinates, Style, StyleMap, Pair, Key, StyleUrl, LineStyle, PolyStyle, Color, Width, Fill,
  Outline, Icon, Href, LatLonBox, North, South, East, West, Skipped
};

KmlTag kmlTagFor(std::string_view name) {
  switch (name.size()) {
    case 3:
      return name == "key" ? KmlTag::Key : KmlTag::Other;
    case 4:
      if (name == "name") return KmlTag::Name;
      if (name == "Pair") return KmlTag::Pair;
      if (name == "Icon") return KmlTag::Icon;
      if (name == "href") return KmlTag::Href;
      if (name == "fill") return KmlTag::Fill;
      if (name == "east") return KmlTag::East;
      if (name == "west") return KmlTag::West;
      if (name == "Tour") return KmlTag::Skipped;
      return KmlTag::Other;
    case 5:
      if (name == "Point") return KmlTag::Point;
      if (name == "Style") return KmlTag::Style;
      if (name == "color") return KmlTag::Color;
      if (name == "width") return KmlTag::Width;
      if (name == "north") return KmlTag::North;
      if (name == "south") return KmlTag::South;
      if (name == "Model") return KmlTag::Skipped;
      return KmlTag::Other;
    case 6:
      if (name == "Update" || name == "Schema") return KmlTag::Skipped;
      return KmlTag::Other;
    case 7:
      if (name == "Polygon") return KmlTag::Polygon;
      if (name == "outline") return KmlTag::Outline;
      return KmlTag::Other;
    case 8:
      if (name == "StyleMap") return KmlTag::StyleMap;
      if (name == "styleUrl") return KmlTag::StyleUrl;
      return KmlTag::Other;
    case 9:
      if (name == "Placemark") return KmlTag::Placemark;
      if (name == "LineStyle") return KmlTag::LineStyle;
      if (name == "PolyStyle") return KmlTag::PolyStyle;
      if (name == "LatLonBox") return KmlTag::LatLonBox;
      return KmlTag::Other;
    case 10:
      if (name == "LineString") return KmlTag::LineString;
      if (name == "LinearRing") return KmlTag::LinearRing;
      return KmlTag::Other;
    case 11:
      if (name == "description") return KmlTag::Description;
      if (name == "coordinates") return KmlTag::Coordinates;
      if (name == "NetworkLink") return KmlTag::Skipped;
      return KmlTag::Other;
    case 12:
      if (name == "PhotoOverlay") return KmlTag::Skipped;
      return KmlTag::Other;
    case 13:
      if (name == "GroundOverlay") return KmlTag::GroundOverlay;
      if (name == "ScreenOverlay") return KmlTag::Skipped;
      return KmlTag::Other;
    case 15:
      if (name == "outerBoundaryIs") return KmlTag::OuterBoundaryIs;
      if (name == "innerBoundaryIs") return KmlTag::InnerBoundaryIs;
      return KmlTag::Other;
    case 18:
      return name == "NetworkLinkControl" ? KmlTag::Skipped : KmlTag::Other;
    default:
      return KmlTag::Other;
  }
}

// Elements whose text the reader uses.
bool kmlTagHasText(KmlTag tag) {
  switch (tag) {
    case KmlTag::Name: case KmlTag::Description: case KmlTag::Coordinates: case KmlTag::Key: case KmlTag::StyleUrl:
    case KmlTag::Color: case KmlTag::Width: case KmlTag::Fill: case KmlTag::Outline: case KmlTag::Href:
    case KmlTag::North: case KmlTag::South: case KmlTag::East: case KmlTag::West:
      return true;
    default:
      return false;
  }
}

std::optional<bool> kmlBoolean(std::string_view text) {
  text = trimmedView(text);
  if (text == "1" || text == "true") return true;
  if (text == "0" || text == "false") return false;
  return std::nullopt;
}

// A line, a closed line or a polygon of the placemark being read, before it is made an overlay.
struct KmlShapeDraft {
  ShapeOverlay::Kind kind = ShapeOverlay::Kind::Line;
  bool closed = false;
  std::vector<std::vector<LocationCoordinate2D>> rings;
};

// Reads the document's elements as expat hands them over: the open elements as a stack of tags, the
// text of the element being read, and the placemark, ground overlay and style being read.
struct KmlDocumentReader {
  KmlDocumentReader(XMLReader& documentReader, const std::optional<std::filesystem::path>& folder)
      : reader(documentReader), baseFolder(folder) {}

  XMLReader& reader;
  const std::optional<std::filesystem::path>& baseFolder;
  std::vector<KmlTag> open;
  int skipping = 0;  // elements open inside a skipped one
  bool rootChecked = false;
  size_t textDepth = 0;  // the depth of the element whose text is read; 0 for none
  std::string text;

  int placemarks = 0, groundOverlays = 0;
  std::optional<std::string> name, description, href, styleUrl;
  KMLStyleFields ownStyle;
  std::vector<LocationCoordinate2D> points;
  std::vector<KmlShapeDraft> shapes;
  LatLonBox box;
  int boxEdges = 0;

  // The Style being read, where it goes (a placemark's own, a StyleMap pair's, or the document's by id).
  KMLStyleFields style;
  std::string styleId, styleMapId, pairKey, pairStyleUrl, normalStyleUrl;
  KMLStyleFields pairStyle, normalStyle;

  KMLStyleTable table;
  struct StyledShape {
    std::shared_ptr<ShapeOverlay> shape;
    std::string styleUrl;
    KMLStyleFields own;
  };
  std::vector<StyledShape> styled;
  std::vector<std::shared_ptr<PointAnnotation>> pointAnnotations;
  std::vector<std::shared_ptr<Overlay>> overlays;
  std::vector<std::shared_ptr<GroundOverlay>> groundOverlayList;
  std::vector<std::shared_ptr<ShapeOverlay>> shapeList;

  KmlTag at(size_t fromTop) const { return open.size() > fromTop ? open[open.size() - 1 - fromTop] : KmlTag::Other; }
  size_t items() const { return pointAnnotations.size() + overlays.size(); }

  void resetItem() {
    name.reset();
    description.reset();
    href.reset();
    styleUrl.reset();
    ownStyle = {};
    points.clear();
    shapes.clear();
    box = {};
    boxEdges = 0;
  }

  static void onStart(void* context, const char* rawName, const char** attributes) {
    static_cast<KmlDocumentReader*>(context)->start(rawName, attributes);
  }
  static void onEnd(void* context, const char* rawName) { static_cast<KmlDocumentReader*>(context)->end(rawName); }
  static void onCharacters(void* context, const char* characters, int length) {
    auto& self = *static_cast<KmlDocumentReader*>(context);
    if (self.textDepth) self.text.append(characters, size_t(length));
  }

  static const char* attribute(const char** attributes, std::string_view wanted) {
    for (size_t i = 0; attributes[i]; i += 2) {
      if (wanted == attributes[i]) return attributes[i + 1];
    }
    return nullptr;
  }

  bool checkRoot(std::string_view rawName, std::string_view name, const char** attributes) {
    rootChecked = true;
    if (name != "kml") {
      reader.abort("not a KML document");
      return false;
    }
    // The root's own namespace (of its prefix, or the default one) is one of KML's, or none.
    auto colon = rawName.find(':');
    std::string declaration = colon == std::string_view::npos ? "xmlns" : "xmlns:" + std::string(rawName.substr(0, colon));
    const char* uri = attribute(attributes, declaration);
    if (uri && !isKnownNamespace(uri)) {
      reader.abort("not a KML document of a known version");
      return false;
    }
    return true;
  }

  void start(const char* raw, const char** attributes) {
    if (skipping) {
      ++skipping;
      return;
    }
    std::string_view rawName(raw);
    std::string_view name = localName(rawName);
    if (!rootChecked && !checkRoot(rawName, name, attributes)) return;
    KmlTag tag = kmlTagFor(name);
    // Extensions of the gx namespace are not read, whatever their names.
    if (tag == KmlTag::Skipped || (rawName.size() > 3 && rawName.substr(0, 3) == "gx:")) {
      skipping = 1;
      return;
    }
    open.push_back(tag);
    if (textDepth) return;  // markup inside a text (a description's) adds its text only
    switch (tag) {
      case KmlTag::Placemark:
        ++placemarks;
        resetItem();
        break;
      case KmlTag::GroundOverlay:
        ++groundOverlays;
        resetItem();
        break;
      case KmlTag::Polygon:
        if (placemarks) shapes.push_back({ShapeOverlay::Kind::Polygon, false, {{}}});
        break;
      case KmlTag::Style:
        style = {};
        if (const char* id = attribute(attributes, "id")) styleId = id;
        else styleId.clear();
        break;
      case KmlTag::StyleMap:
        styleMapId = attribute(attributes, "id") ? attribute(attributes, "id") : "";
        normalStyleUrl.clear();
        normalStyle = {};
        break;
      case KmlTag::Pair:
        pairKey.clear();
        pairStyleUrl.clear();
        pairStyle = {};
        break;
      default:
        if (kmlTagHasText(tag)) {
          textDepth = open.size();
          text.clear();
        }
    }
  }

  void end(const char*) {
    if (skipping) {
      --skipping;
      return;
    }
    if (open.empty()) return;
    if (textDepth && textDepth != open.size()) {
      open.pop_back();
      return;
    }
    textDepth = 0;
    KmlTag tag = open.back();
    KmlTag parent = at(1);
    switch (tag) {
      case KmlTag::Name:
        if (parent == KmlTag::Placemark || parent == KmlTag::GroundOverlay) name = trimmed(text);
        break;
      case KmlTag::Description:
        if (parent == KmlTag::Placemark) description = trimmed(text);
        break;
      case KmlTag::StyleUrl:
        if (parent == KmlTag::Placemark) styleUrl = trimmed(text);
        if (parent == KmlTag::Pair) pairStyleUrl = trimmed(text);
        break;
      case KmlTag::Key:
        if (parent == KmlTag::Pair) pairKey = trimmed(text);
        break;
      case KmlTag::Coordinates:
        if (placemarks) readCoordinates(parent);
        break;
      case KmlTag::Color:
        if (parent == KmlTag::LineStyle) style.lineColor = parseKMLColor(text);
        if (parent == KmlTag::PolyStyle) style.fillColor = parseKMLColor(text);
        break;
      case KmlTag::Width:
        if (auto width = finiteNumber(trimmedView(text)); width && parent == KmlTag::LineStyle && *width >= 0)
          style.lineWidth = std::min(*width, 100.0);
        break;
      case KmlTag::Fill:
        if (parent == KmlTag::PolyStyle) style.fill = kmlBoolean(text);
        break;
      case KmlTag::Outline:
        if (parent == KmlTag::PolyStyle) style.outline = kmlBoolean(text);
        break;
      case KmlTag::Style:
        if (parent == KmlTag::Placemark) ownStyle = style;
        else if (parent == KmlTag::Pair) pairStyle = style;
        else table.addStyle(styleId, style);
        break;
      case KmlTag::Pair:
        if (pairKey == "normal") normalStyleUrl = pairStyleUrl, normalStyle = pairStyle;
        break;
      case KmlTag::StyleMap:
        table.addStyleMap(styleMapId, normalStyleUrl, normalStyle);
        break;
      case KmlTag::Href:
        if (parent == KmlTag::Icon && groundOverlays) href = trimmed(text);
        break;
      case KmlTag::North: case KmlTag::South: case KmlTag::East: case KmlTag::West:
        if (parent == KmlTag::LatLonBox && groundOverlays) readBoxEdge(tag);
        break;
      case KmlTag::Placemark:
        finishPlacemark();
        --placemarks;
        break;
      case KmlTag::GroundOverlay:
        finishGroundOverlay();
        --groundOverlays;
        break;
      default:
        break;
    }
    open.pop_back();
  }

  void readCoordinates(KmlTag parent) {
    if (parent == KmlTag::Point) {
      if (auto point = parseKMLCoordinates(text)) points.push_back(*point);
      return;
    }
    if (parent == KmlTag::LineString) {
      shapes.push_back({ShapeOverlay::Kind::Line, false, {parseKMLCoordinateList(text)}});
      return;
    }
    if (parent != KmlTag::LinearRing) return;
    KmlTag boundary = at(2);
    if ((boundary == KmlTag::OuterBoundaryIs || boundary == KmlTag::InnerBoundaryIs) && at(3) == KmlTag::Polygon) {
      if (shapes.empty() || shapes.back().kind != ShapeOverlay::Kind::Polygon) return;
      auto& rings = shapes.back().rings;
      // The outer ring comes first whatever the order of the boundaries; a second outer one is not read.
      if (boundary == KmlTag::OuterBoundaryIs) {
        if (rings.front().empty()) rings.front() = parseKMLCoordinateList(text);
      } else {
        rings.push_back(parseKMLCoordinateList(text));
      }
      return;
    }
    // A ring on its own is a closed line.
    shapes.push_back({ShapeOverlay::Kind::Line, true, {parseKMLCoordinateList(text)}});
  }

  void readBoxEdge(KmlTag edge) {
    auto value = finiteNumber(trimmedView(text));
    if (!value) return;
    if (edge == KmlTag::North) box.north = *value, boxEdges |= 1;
    if (edge == KmlTag::South) box.south = *value, boxEdges |= 2;
    if (edge == KmlTag::East) box.east = *value, boxEdges |= 4;
    if (edge == KmlTag::West) box.west = *value, boxEdges |= 8;
  }

  void finishPlacemark() {
    for (const auto& point : points) {
      if (items() >= KMLParser::kMaxItems) break;
      pointAnnotations.push_back(std::make_shared<PointAnnotation>(point, name, description));
    }
    for (auto& draft : shapes) {
      if (items() >= KMLParser::kMaxItems) break;
      auto shape = std::make_shared<ShapeOverlay>(draft.kind, std::move(draft.rings), draft.closed, name.value_or(""));
      if (shape->mapRings().empty()) continue;  // no ring with enough good points
      overlays.push_back(shape);
      shapeList.push_back(shape);
      styled.push_back({shape, styleUrl.value_or(""), ownStyle});
    }
    resetItem();
  }

  void finishGroundOverlay() {
    bool usable = boxEdges == 15 && box.north > box.south && std::abs(box.north) <= 90 && std::abs(box.south) <= 90 &&
                  std::abs(box.east) <= 180 && std::abs(box.west) <= 180;
    if (usable && items() < KMLParser::kMaxItems) {
      std::optional<std::filesystem::path> picture;
      bool local = href && !href->empty() && href->find("://") == std::string::npos;
      if (local && baseFolder) picture = joinUnder(*baseFolder, *href);
      auto overlay = std::make_shared<GroundOverlay>(name.value_or(""), box, picture);
      overlays.push_back(overlay);
      groundOverlayList.push_back(overlay);
    }
    resetItem();
  }

  // Styles may be defined after the placemarks that use them: each shape takes its style at the end.
  void applyStyles() {
    for (auto& entry : styled) entry.shape->setStyle(table.resolve(entry.styleUrl, entry.own));
  }
};

}  // namespace

std::optional<LocationCoordinate2D> parseKMLCoordinates(std::string_view text) {
  std::string_view first = trimmedView(text);
  first = first.substr(0, std::find_if(first.begin(), first.end(), isKMLSpace) - first.begin());
  auto comma = first.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  auto secondComma = first.find(',', comma + 1);
  auto longitude = finiteNumber(first.substr(0, comma));
  auto latitude = finiteNumber(first.substr(comma + 1, secondComma == std::string_view::npos ? std::string_view::npos : secondComma - comma - 1));
  if (!longitude || !latitude || std::abs(*latitude) > 90 || std::abs(*longitude) > 180) return std::nullopt;
  return LocationCoordinate2D{*latitude, *longitude};
}

std::vector<LocationCoordinate2D> parseKMLCoordinateList(std::string_view text) {
  std::vector<LocationCoordinate2D> list;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isKMLSpace(text[i])) ++i;
    size_t end = i;
    while (end < text.size() && !isKMLSpace(text[end])) ++end;
    if (end > i) {
      if (auto coordinate = parseKMLCoordinates(text.substr(i, end - i))) list.push_back(*coordinate);
    }
    i = end;
  }
  return list;
}

std::optional<Color> parseKMLColor(std::string_view text) {
  text = trimmedView(text);
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 8) return std::nullopt;
  unsigned value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + 8, value, 16);
  if (error != std::errc() || end != text.data() + 8) return std::nullopt;
  auto channel = [value](int shift) { return double((value >> shift) & 0xff) / 255.0; };
  // aabbggrr
  return Color(channel(0), channel(8), channel(16), channel(24));
}

std::shared_ptr<KMLParser> KMLParser::createWithData(std::string document, std::optional<std::filesystem::path> baseFolder) {
  return std::make_shared<KMLParser>(std::move(document), std::move(baseFolder));
}

std::shared_ptr<KMLParser> KMLParser::createWithFile(const std::filesystem::path& file) {
  std::string document;
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
  auto parser = std::make_shared<KMLParser>(std::string(), file.parent_path());
  if (ec) {
    parser->error_ = "no such document";
    parser->attempted_ = true;
    return parser;
  }
  if (size > kMaxDocumentBytes) {
    parser->error_ = "document too large";
    parser->attempted_ = true;
    return parser;
  }
  std::ifstream in(file, std::ios::binary);
  parser->document_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return parser;
}

bool KMLParser::parseKML() {
  if (attempted_) return parsed_;
  attempted_ = true;
  if (document_.size() > kMaxDocumentBytes) {
    error_ = "document too large";
    return false;
  }
  XMLReader reader;
  KmlDocumentReader document{reader, baseFolder_};
  document.open.reserve(64);
  reader.setPlainHandlers({&document, KmlDocumentReader::onStart, KmlDocumentReader::onEnd, KmlDocumentReader::onCharacters});
  if (!reader.parse(document_)) {
    error_ = reader.error() ? reader.error()->message : std::string("unreadable document");
    return false;
  }
  if (!document.rootChecked) {
    error_ = "empty document";
    return false;
  }
  document.applyStyles();
  points_ = std::move(document.pointAnnotations);
  overlays_ = std::move(document.overlays);
  groundOverlays_ = std::move(document.groundOverlayList);
  shapes_ = std::move(document.shapeList);
  parsed_ = true;
  document_.clear();
  document_.shrink_to_fit();
  return true;
}

std::shared_ptr<OverlayView> KMLParser::viewForOverlay(const std::shared_ptr<Overlay>& overlay) const {
  for (const auto& own : groundOverlays_) {
    if (own == overlay) return GroundOverlayView::create(own);
  }
  for (const auto& own : shapes_) {
    if (own == overlay) return ShapeOverlayView::create(own);
  }
  return nullptr;
}

}  // namespace platform
