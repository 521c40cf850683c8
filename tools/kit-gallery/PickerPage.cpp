// The collapsed day picker of the schedule screens, closed and open, each over a phone-wide backdrop.
#include <memory>
#include <string>

#include "GalleryParts.h"
#include "platform/kit/View.h"
#include "ui/CollapsedPickerView.h"

using namespace platform;
using namespace kestroval;

namespace gallery {

namespace {

class Days : public CollapsedPickerViewDataSource, public CollapsedPickerViewDelegate {
 public:
  int numberOfRowsInCollapsedPickerView(CollapsedPickerView&) override { return 5; }
  std::string collapsedPickerViewTitleForIndex(CollapsedPickerView&, int i) override {
    return "Day " + std::to_string(i + 1) + " · " + std::to_string(14 + i) + " December";
  }
  void indexDidChangeTo(unsigned) override {}
};

std::shared_ptr<View> pickerSample(bool open, const std::shared_ptr<Days>& days) {
  auto host = View::create(Rect(0, 0, 320, 300));
  host->setBackgroundColor(Color::whiteColor());
  host->setClipsToBounds(true);
  auto picker = CollapsedPickerView::collapsedPickerViewWithDelegateDatasource(days, days);
  host->addSubview(picker);
  picker->setIndex(2);
  if (open) picker->setCollapsed(false);
  host->layoutIfNeeded();
  return host;
}

}  // namespace

std::shared_ptr<View> pickerPage() {
  // The picker keeps its source weakly; the page's views are drawn before this function is left again.
  static auto days = std::make_shared<Days>();
  Gallery g;
  g.row("Collapsed picker: closed on the third day", 300, {pickerSample(false, days)});
  g.row("Collapsed picker: open", 300, {pickerSample(true, days)});
  return g.finish();
}

}  // namespace gallery
