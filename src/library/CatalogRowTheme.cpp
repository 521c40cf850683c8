/*
 * Colours two labels and a cell background from the theme's optional colours; one the theme lacks
 * leaves that part as it was.
 */
#include "library/CatalogRowTheme.h"

#include "platform/kit/Label.h"
#include "platform/kit/TableViewCell.h"
#include "ui/KTTheme.h"

namespace kestroval {

void applyCatalogRowTheme(const KTTheme& theme, platform::Label& mainLine, platform::Label& secondLine,
                          platform::TableViewCell& cell) {
  if (auto main = theme.row_main_text()) {
    mainLine.setTextColor(*main);
    // The highlighted colour equals the normal one, so highlighting a row does not change its
    // text.
    mainLine.setHighlightedTextColor(*main);
  }
  if (auto sub = theme.row_sub_text()) {
    secondLine.setTextColor(*sub);
    secondLine.setHighlightedTextColor(*sub);
  }
  if (auto background = theme.row_bgd()) {
    auto backdrop = platform::View::create(cell.bounds());
    backdrop->setBackgroundColor(*background);
    cell.setBackgroundView(backdrop);
  }
}

}  // namespace kestroval
