#pragma once
// The rows of a detail page: prebuilt views stacked as the rows of a one-section table, one plain cell
// per row, each row as high as its view unless the page says otherwise. Around the rows it keeps the page's
// scroll effects: the filler under the last row follows the rows, the sticky subtitle header fades in
// once the offset passes the page's threshold (and out again above it), and the picture behind the
// table's top moves up at a fifth of the speed and fades (the parallax). The page owns the stack; the
// table holds it as data source and delegate.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "details/page/DetailPageViews.h"
#include "platform/kit/TableView.h"

namespace platform {
class ViewController;
enum class InterfaceOrientation;
}  // namespace platform

namespace kestroval {

// What a row does beyond showing its view.
struct DetailRowActions {
  // Rows that can be selected get the highlighted look ("row_highlight") when tapped.
  bool selectable = false;
  std::function<void(platform::ViewController& source)> didSelect;
  std::function<void()> willDisplay;
};

class DetailRowStack : public platform::TableViewDataSource, public platform::TableViewDelegate {
 public:
  using RowActions = DetailRowActions;

  static constexpr double kSubheaderShownAlpha = 0.95;
  static constexpr double kSubheaderFadeDuration = 0.25;
  static constexpr double kParallaxDivisor = -5.5;
  static constexpr double kParallaxMinimumAlpha = 0.3;
  static constexpr size_t kInitialCapacity = 5;

  // views: the page's layout; the table gets the stack as data source and delegate. owner: the page,
  // handed to a selected row.
  static std::shared_ptr<DetailRowStack> create(DetailPageViews views, std::weak_ptr<platform::ViewController> owner);
  ~DetailRowStack() override;

  const DetailPageViews& views() const { return views_; }
  const std::vector<std::shared_ptr<platform::View>>& uiviewArray() const { return rows_; }
  size_t rowCount() const { return rows_.size(); }
  std::optional<size_t> indexOfRow(const platform::View& view) const;

  void appendRow(std::shared_ptr<platform::View> view, RowActions actions = {});
  // Put in the rows and in the table at once, without animation.
  void insertRowAtIndex(std::shared_ptr<platform::View> view, size_t index, RowActions actions = {});
  // Taken out of the rows and the table, without animation; false when it is not a row.
  bool removeRow(const platform::View& view);

  // A transparent row of the screen's width and the picture's height through which the picture (or a
  // small map) behind the table shows; it takes no touches.
  static std::shared_ptr<platform::View> makeSpacerRow(double width, double height);

  // The page's say over a row's height (none: the view's frame height).
  std::function<std::optional<double>(size_t row, platform::View& view)> heightForRow;
  // The offset past which the sticky header shows.
  std::function<double()> stickyThreshold;

  // The sum of the rows' frame heights, truncated to whole points after each row.
  int calculateTotalViewHeight();
  int totalHeightOfViews() const { return totalHeightOfViews_; }
  // The filler's top at the rows' total and its height the screen's plus that.
  void placeFillerBelowRows(double screenHeight);
  // The scroll effects for an offset: filler, sticky header, picture.
  void applyScrollOffset(double y);
  void showHideSubheader(bool show);
  bool subTitleIsVisible() const { return subTitleIsVisible_; }
  void scrollImageOrMap(double y);
  // The sticky header at the root's origin, hidden, over an opaque backing of its colour that fades with it.
  void placeSubheader(platform::View& root);
  // Removes the footer container; the table grows by its height.
  void hideFooter();
  // The tablet's picture area: 214 points high in portrait, 286 in landscape.
  void setPictureAreaHeightForOrientation(platform::InterfaceOrientation orientation);

  // Table.
  int tableViewNumberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                         const platform::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
  std::optional<double> tableViewHeightForHeaderInSection(platform::TableView&, int) override { return 0.0; }
  void tableViewWillDisplayCellForRowAtIndexPath(platform::TableView& table, platform::TableViewCell& cell,
                                                 const platform::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;

 private:
  DetailRowStack(DetailPageViews views, std::weak_ptr<platform::ViewController> owner);
  const RowActions* actionsFor(size_t row) const;
  static void fitRowToTable(platform::View& view, const platform::TableView& table);

  DetailPageViews views_;
  std::weak_ptr<platform::ViewController> owner_;
  std::vector<std::shared_ptr<platform::View>> rows_;
  std::vector<RowActions> actions_;
  int totalHeightOfViews_ = 0;
  bool subTitleIsVisible_ = false;
  // The opaque view of the header's colour under the sticky header.
  std::shared_ptr<platform::View> subheaderBacking_;
};

}  // namespace kestroval
