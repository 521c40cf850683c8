#pragma once
// The collapsed picker as a page sample: a fixed list of day titles and the picker on a white host.
#include <functional>
#include <memory>
#include <string>

#include "ui/CollapsedPickerView.h"

namespace gallery {

class PickerDays : public kestroval::CollapsedPickerViewDataSource, public kestroval::CollapsedPickerViewDelegate {
 public:
  PickerDays(int count, std::function<std::string(int)> title) : count_(count), title_(std::move(title)) {}
  int numberOfRowsInCollapsedPickerView(kestroval::CollapsedPickerView&) override { return count_; }
  std::string collapsedPickerViewTitleForIndex(kestroval::CollapsedPickerView&, int i) override { return title_(i); }
  void indexDidChangeTo(unsigned) override {}

 private:
  int count_;
  std::function<std::string(int)> title_;
};

// A phone-wide host of the given height holding a picker at an index, opened or not. The picker keeps its
// source weakly: the caller keeps `days` until the page is drawn.
std::shared_ptr<platform::View> collapsedPickerSample(const std::shared_ptr<PickerDays>& days, int index, bool open,
                                                      double height);

}  // namespace gallery
