#pragma once
// A grouped block of 50-point link rows over a stretchable background, in a light or a dark look. Made
// in code: create(), set the frame, awakeFromNib(), then addEntry() and refreshView().
#include <memory>
#include <vector>

#include "platform/kit/ImageView.h"
#include "platform/kit/TableView.h"
#include "ui/KTObjectLink.h"

namespace kestroval {

class ObjectLinkCell;

class KTButtonTable : public platform::View,
                      public platform::TableViewDataSource,
                      public platform::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 50;

  static std::shared_ptr<KTButtonTable> create(const platform::Rect& frame = {});

  void awakeFromNib() override;
  int themeBrightness() const { return themeBrightness_; }
  void setThemeBrightness(int brightness);
  void addEntry(std::shared_ptr<KTObjectLink> entry);
  size_t count() const { return entries_.size(); }
  const std::vector<std::shared_ptr<KTObjectLink>>& entries() const { return entries_; }
  // Fits the block's height to its entries: n × 50 + 2.
  void refreshView();

  std::shared_ptr<platform::TableView> tableView() const { return tableView_; }
  std::shared_ptr<platform::ImageView> backgroundImageView() const { return background_; }
  double rowHeight() const;
  void setRowHeight(double height);
  platform::Color rowBackgroundColor() const { return rowBackgroundColor_; }
  void setRowBackgroundColor(const platform::Color& color) { rowBackgroundColor_ = color; }
  platform::Color backgroundColor() const;
  void setBackgroundColor(const platform::Color& color) override;
  bool isScrollEnabled() const;
  void setScrollEnabled(bool on);

  int tableViewNumberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                          const platform::IndexPath&) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  void tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

 protected:
  explicit KTButtonTable(const platform::Rect& frame);

 private:
  void styleCell(ObjectLinkCell& cell, int row);

  std::shared_ptr<platform::TableView> tableView_;
  std::vector<std::shared_ptr<KTObjectLink>> entries_;
  std::shared_ptr<platform::ImageView> background_;
  platform::Color rowBackgroundColor_ = platform::Color::clearColor();
  int themeBrightness_ = 0;
};

}  // namespace kestroval
