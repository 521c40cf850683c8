#pragma once
// The theme's row colours on a catalog row: its main line, its second line and its background.
namespace platform {
class Label;
class TableViewCell;
}  // namespace platform

namespace kestroval {

class KTTheme;

void applyCatalogRowTheme(const KTTheme& theme, platform::Label& mainLine, platform::Label& secondLine,
                          platform::TableViewCell& cell);

}  // namespace kestroval
