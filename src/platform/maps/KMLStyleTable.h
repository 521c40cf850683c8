#pragma once
// The styles of one KML document: Style elements by id, and StyleMaps by id (their "normal" pair, which
// names a style by address or holds one inline). A placemark's lines and polygons draw with the style
// its styleUrl names within the document ("#id"), with the placemark's own inline style over it; a field
// that neither sets keeps the KML default.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/maps/ShapeStyle.h"

namespace platform {

// What one Style element sets; the rest is left to the styles beneath it.
struct KMLStyleFields {
  std::optional<Color> lineColor;
  std::optional<double> lineWidth;
  std::optional<Color> fillColor;
  std::optional<bool> fill;
  std::optional<bool> outline;
  // This style's fields over `beneath`.
  void applyTo(ShapeStyle& beneath) const;
};

class KMLStyleTable {
 public:
  // The first definition of an id holds.
  void addStyle(const std::string& id, const KMLStyleFields& fields);
  void addStyleMap(const std::string& id, std::string normalStyleUrl, const KMLStyleFields& normalInline);
  ShapeStyle resolve(std::string_view styleUrl, const KMLStyleFields& own) const;

 private:
  struct StyleMapEntry {
    std::string normalStyleUrl;
    KMLStyleFields normalInline;
  };
  void applyNamed(std::string_view styleUrl, ShapeStyle& style, int depth) const;
  std::map<std::string, KMLStyleFields, std::less<>> styles_;
  std::map<std::string, StyleMapEntry, std::less<>> styleMaps_;
};

}  // namespace platform
