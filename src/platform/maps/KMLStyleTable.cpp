/*
 * Settles a shape's style in layers: resolve starts from a default ShapeStyle, writes the fields
 * of the style the address names, then the placemark's own, so a later layer wins field by field.
 */
#include "platform/maps/KMLStyleTable.h"

namespace platform {

void KMLStyleFields::applyTo(ShapeStyle& beneath) const {
  if (lineColor) beneath.lineColor = *lineColor;
  if (lineWidth) beneath.lineWidth = *lineWidth;
  if (fillColor) beneath.fillColor = *fillColor;
  if (fill) beneath.fill = *fill;
  if (outline) beneath.outline = *outline;
}

// A repeated id is ignored because emplace leaves an existing entry alone.
void KMLStyleTable::addStyle(const std::string& id, const KMLStyleFields& fields) {
  if (!id.empty()) styles_.emplace(id, fields);
}

void KMLStyleTable::addStyleMap(const std::string& id, std::string normalStyleUrl, const KMLStyleFields& normalInline) {
  if (!id.empty()) styleMaps_.emplace(id, StyleMapEntry{std::move(normalStyleUrl), normalInline});
}

void KMLStyleTable::applyNamed(std::string_view styleUrl, ShapeStyle& style, int depth) const {
  // Only this document's styles ("#id"); a style map naming itself, or a long chain, stops here.
  auto hash = styleUrl.find('#');
  // Depth runs from 0 to 8, so a map naming itself is looked up nine times before the chain ends.
  if (hash != 0 || depth > 8) return;
  std::string_view id = styleUrl.substr(1);
  if (auto found = styles_.find(id); found != styles_.end()) {
    found->second.applyTo(style);
    return;
  }
  if (auto found = styleMaps_.find(id); found != styleMaps_.end()) {
    // The named style goes first so that the map's inline fields overrule it.
    applyNamed(found->second.normalStyleUrl, style, depth + 1);
    found->second.normalInline.applyTo(style);
  }
}

ShapeStyle KMLStyleTable::resolve(std::string_view styleUrl, const KMLStyleFields& own) const {
  ShapeStyle style;
  applyNamed(styleUrl, style, 0);
  own.applyTo(style);
  return style;
}

}  // namespace platform
