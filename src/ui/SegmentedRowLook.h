#pragma once
// The look of the rows drawn as segmented buttons (a detail page's location and notes rows, the grid
// tiles of lists): the rounded background pictures, stretched by their caps, and the theme's colours.
#include <memory>

namespace platform {
class Image;
class Label;
class TableViewCell;
}  // namespace platform

namespace kestroval {

// "segmented-button-bgd", "segmented-button-bgd-highlight" or "segmented-button-bgd-empty", stretchable
// with a left cap of 31 and a top cap of 10; none when the picture is missing.
std::shared_ptr<const platform::Image> segmentedButtonImage(const char* name);
// The label in the theme's segmented-button colours and the cell (its content and its selected
// background) on the screen's background colour.
void applySegmentedRowTheme(platform::Label& label, platform::TableViewCell& cell);

}  // namespace kestroval
