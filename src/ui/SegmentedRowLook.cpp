#include "ui/SegmentedRowLook.h"

#include "platform/graphics/Image.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableViewCell.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

std::shared_ptr<const platform::Image> segmentedButtonImage(const char* name) {
  auto image = platform::Image::imageNamed(name);
  return image ? image->stretchableImageWithLeftCapWidthTopCapHeight(31, 10) : nullptr;
}

void applySegmentedRowTheme(platform::Label& label, platform::TableViewCell& cell) {
  auto theme = KTThemeManager::sharedManager().currentTheme();
  if (!theme) return;
  if (auto c = theme->segmented_button_main_default()) label.setTextColor(*c);
  if (auto c = theme->segmented_button_main_highlighted()) label.setHighlightedTextColor(*c);
  if (auto c = theme->app_bgd()) {
    cell.contentView()->setBackgroundColor(*c);
    auto selected = platform::View::create(cell.bounds());
    selected->setBackgroundColor(*c);
    cell.setSelectedBackgroundView(selected);
  }
}

}  // namespace kestroval
