// The collapsed day picker of the schedule screens, closed and open, each over a phone-wide backdrop.
#include <memory>
#include <string>

#include "GalleryParts.h"
#include "PickerSample.h"
#include "platform/kit/View.h"

using namespace platform;
using namespace kestroval;

namespace gallery {

// The host has a fixed height and clips, so an opened picker cannot run into the next row of the
// page. The index is set before the picker opens, so it opens on the chosen day.
std::shared_ptr<View> collapsedPickerSample(const std::shared_ptr<PickerDays>& days, int index, bool open,
                                            double height) {
  auto host = View::create(Rect(0, 0, 320, height));
  host->setBackgroundColor(Color::whiteColor());
  host->setClipsToBounds(true);
  auto picker = CollapsedPickerView::collapsedPickerViewWithDelegateDatasource(days, days);
  host->addSubview(picker);
  picker->setIndex(index);
  if (open) picker->setCollapsed(false);
  host->layoutIfNeeded();
  return host;
}

std::shared_ptr<View> pickerPage() {
  // Static because the pickers hold their source weakly and are drawn after this function returns.
  // Index 2 gives "Day 3 · 16 December".
  static auto days = std::make_shared<PickerDays>(
      5, [](int i) { return "Day " + std::to_string(i + 1) + " · " + std::to_string(14 + i) + " December"; });
  Gallery g;
  g.row("Collapsed picker: closed on the third day", 300, {collapsedPickerSample(days, 2, false, 300)});
  g.row("Collapsed picker: open", 300, {collapsedPickerSample(days, 2, true, 300)});
  return g.finish();
}

}  // namespace gallery
