#pragma once
// A table whose transparent header lets touches through to a map lying behind it.
#include <memory>

#include "platform/kit/TableView.h"

namespace kestroval {

class KTTableView : public platform::TableView {
 public:
  static constexpr double kPhoneMapHeight = 120;
  static constexpr double kTabletMapHeight = 200;

  static std::shared_ptr<KTTableView> create(const platform::Rect& frame = {},
                                             platform::TableViewStyle style = platform::TableViewStyle::Plain);
  bool hasMap() const { return hasMap_; }
  void setHasMap(bool on) { hasMap_ = on; }
  // With a map, a point over the top of the content (120 on a phone, 200 on a tablet) is outside.
  bool pointInside(platform::Point point, const platform::Event* event) const override;

 protected:
  KTTableView(const platform::Rect& frame, platform::TableViewStyle style);

 private:
  bool hasMap_ = false;
};

}  // namespace kestroval
