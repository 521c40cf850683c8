#pragma once
// The calendar's day list: the selected day's events as schedule rows under schedule day headers, or one
// "no events" row. It is its own table delegate; a drag that ends after the first-touched point went up
// under the drag bar hides the calendar's upper part.
#include <memory>
#include <optional>

#include "platform/foundation/Date.h"
#include "platform/kit/TableView.h"

namespace kestroval {

class VeskView;
class VeskDataSource;

class VeskTableView : public platform::TableView, public platform::TableViewDelegate {
 public:
  static constexpr double kEmptyRowHeight = 30;
  static constexpr double kMissingRowHeight = 480;
  static constexpr double kHeaderHeight = 20;
  static constexpr double kTitleHeightLimit = 150;
  // The room the over- and underscroll rules count on at the end of the list.
  static constexpr double kTailRoom = 480;

  static std::shared_ptr<VeskTableView> initWithFrameStyleTouchDelegate(const platform::Rect& frame,
                                                                        std::weak_ptr<VeskView> touchDelegate);

  std::optional<platform::Date> relativeDate() const { return relativeDate_; }
  void setRelativeDate(std::optional<platform::Date> date) { relativeDate_ = date; }
  bool scrolling() const { return scrolling_; }
  void setInsetHeight(double height);
  void checkOverscroll();
  std::shared_ptr<VeskDataSource> veskDataSource() const;

  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  std::optional<double> tableViewEstimatedHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  std::optional<double> tableViewHeightForHeaderInSection(platform::TableView&, int) override { return kHeaderHeight; }
  std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView&, int section) override;
  void tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  void scrollViewWillBeginDragging(platform::ScrollView&) override;
  void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView&, bool decelerate) override;

  void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;

 protected:
  explicit VeskTableView(const platform::Rect& frame);

 private:
  std::weak_ptr<VeskView> touchDelegate_;
  std::optional<platform::Date> relativeDate_;
  bool scrolling_ = false;
};

}  // namespace kestroval
