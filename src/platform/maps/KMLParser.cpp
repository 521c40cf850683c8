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

bool isKnownNamespace(const std::string& uri) {
  return uri == "http://www.opengis.net/kml/2.2" || uri == "http://earth.google.com/kml/2.2";
}

struct KMLBuilder {
  std::vector<std::string> path;  // local names of the open elements
  std::string text;
  bool rootChecked = false;
  // The placemark or ground overlay being read.
  std::optional<std::string> name, description, href;
  std::optional<LocationCoordinate2D> point;
  LatLonBox box;
  int boxEdges = 0;

  int openPlacemarks = 0, openOverlays = 0;  // of the elements in `path`
  std::string_view parent() const { return path.size() >= 2 ? std::string_view(path[path.size() - 2]) : std::string_view(); }
  void resetItem() {
    name.reset();
    description.reset();
    href.reset();
    point.reset();
    box = {};
    boxEdges = 0;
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
  KMLBuilder b;
  std::vector<std::shared_ptr<PointAnnotation>> points;
  std::vector<std::shared_ptr<GroundOverlay>> overlays;
  XMLReader reader;
  reader.startElement = [&](const std::string& rawName, const XMLAttributes& attributes) {
    std::string_view name = localName(rawName);
    if (!b.rootChecked) {
      b.rootChecked = true;
      if (name != "kml") return reader.abort("not a KML document");
      // The root's own namespace (of its prefix, or the default one) is one of KML 2.2's, or none.
      auto colon = rawName.find(':');
      std::string declaration = colon == std::string::npos ? "xmlns" : "xmlns:" + rawName.substr(0, colon);
      for (const auto& [attribute, value] : attributes) {
        if (attribute == declaration && !isKnownNamespace(value)) return reader.abort("not a KML 2.2 document");
      }
    }
    b.path.emplace_back(name);
    b.text.clear();
    if (name == "Placemark") ++b.openPlacemarks;
    if (name == "GroundOverlay") ++b.openOverlays;
    if (name == "Placemark" || name == "GroundOverlay") b.resetItem();
  };
  reader.characters = [&](std::string_view text) {
    if (b.text.size() < 1024 * 1024) b.text.append(text);
  };
  reader.endElement = [&](const std::string& rawName) {
    std::string_view name = localName(rawName);
    std::string_view parent = b.parent();
    bool inPlacemark = b.openPlacemarks > 0, inOverlay = b.openOverlays > 0;
    if (name == "name" && (parent == "Placemark" || parent == "GroundOverlay")) {
      b.name = trimmed(b.text);
    } else if (name == "description" && parent == "Placemark") {
      b.description = trimmed(b.text);
    } else if (name == "coordinates" && parent == "Point" && inPlacemark && !b.point) {
      b.point = parseKMLCoordinates(b.text);
    } else if (name == "href" && parent == "Icon" && inOverlay) {
      b.href = trimmed(b.text);
    } else if (parent == "LatLonBox" && inOverlay) {
      if (auto value = finiteNumber(trimmedView(b.text))) {
        if (name == "north") b.box.north = *value, b.boxEdges |= 1;
        if (name == "south") b.box.south = *value, b.boxEdges |= 2;
        if (name == "east") b.box.east = *value, b.boxEdges |= 4;
        if (name == "west") b.box.west = *value, b.boxEdges |= 8;
      }
    } else if (name == "Placemark") {
      if (b.point && points.size() + overlays.size() < kMaxItems) {
        points.push_back(std::make_shared<PointAnnotation>(*b.point, std::move(b.name), std::move(b.description)));
      }
      b.resetItem();
    } else if (name == "GroundOverlay") {
      const LatLonBox& box = b.box;
      bool usable = b.boxEdges == 15 && box.north > box.south && std::abs(box.north) <= 90 && std::abs(box.south) <= 90 &&
                    std::abs(box.east) <= 180 && std::abs(box.west) <= 180;
      if (usable && points.size() + overlays.size() < kMaxItems) {
        std::optional<std::filesystem::path> picture;
        bool local = b.href && !b.href->empty() && b.href->find("://") == std::string::npos;
        if (local && baseFolder_) picture = joinUnder(*baseFolder_, *b.href);
        overlays.push_back(std::make_shared<GroundOverlay>(b.name.value_or(""), box, picture));
      }
      b.resetItem();
    }
    if (name == "Placemark") --b.openPlacemarks;
    if (name == "GroundOverlay") --b.openOverlays;
    b.text.clear();
    if (!b.path.empty()) b.path.pop_back();
  };
  if (!reader.parse(document_)) {
    error_ = reader.error() ? reader.error()->message : std::string("unreadable document");
    return false;
  }
  if (!b.rootChecked) {
    error_ = "empty document";
    return false;
  }
  points_ = std::move(points);
  overlays_ = std::move(overlays);
  parsed_ = true;
  document_.clear();
  document_.shrink_to_fit();
  return true;
}

std::shared_ptr<OverlayView> KMLParser::viewForOverlay(const std::shared_ptr<Overlay>& overlay) const {
  for (const auto& own : overlays_) {
    if (own == overlay) return GroundOverlayView::create(own);
  }
  return nullptr;
}

}  // namespace platform
