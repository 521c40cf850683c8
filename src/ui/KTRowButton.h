#pragma once
// A button made of a one-row table whose cell comes from an interface file named by the cell identifier
// (the location button of the detail pages). The cell is handed the button's data source and asked to lay
// itself out; a tap deselects the row and tells the delegate.
#include <memory>
#include <string>

#include "platform/kit/TableView.h"

namespace kestroval {

class KTRowButtonDelegate {
 public:
  virtual ~KTRowButtonDelegate() = default;
  virtual void rowButtonPressed() = 0;
};

// What the cell class of the interface file answers.
class KTRowButtonTableCell {
 public:
  virtual ~KTRowButtonTableCell() = default;
  virtual void setDataSource(std::shared_ptr<void> dataSource) = 0;
  virtual void layoutCell() = 0;
};

class KTRowButton : public platform::View,
                    public platform::TableViewDataSource,
                    public platform::TableViewDelegate {
 public:
  static std::shared_ptr<KTRowButton> createWithFrameTableCellIdentifierDataSource(const platform::Rect& frame,
                                                                                  const std::string& cellIdentifier,
                                                                                  std::shared_ptr<void> dataSource);

  const std::string& cellIdentifier() const { return cellIdentifier_; }
  const std::shared_ptr<void>& dataSource() const { return dataSource_; }
  std::shared_ptr<KTRowButtonDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<KTRowButtonDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<platform::TableView> tableView() const { return tableView_; }

  void layoutSubviews() override;

  int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return 1; }
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                          const platform::IndexPath&) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  void tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

 protected:
  KTRowButton(const platform::Rect& frame, std::string cellIdentifier, std::shared_ptr<void> dataSource);

 private:
  std::string cellIdentifier_;
  std::shared_ptr<void> dataSource_;
  std::weak_ptr<KTRowButtonDelegate> delegate_;
  // Built on the first layout and resized on later ones.
  std::shared_ptr<platform::TableView> tableView_;
};

}  // namespace kestroval
