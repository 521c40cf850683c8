#pragma once
// The overlay in use: a description at the top, a short list of rows (title and subtitle) and an optional
// bar with a left and a right action button. The header is a drag handle: released with little speed the
// panel springs back; flung more than half a panel past an edge it is thrown out and removed.
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>  // members hold a Value by value

#include "platform/foundation/Value.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/TableView.h"
#include "ui/OverlayView.h"

namespace kestroval {

class GenericOverlay;

class OverlayProtocol {
 public:
  virtual ~OverlayProtocol() = default;
  virtual void genericOverlayRowSelected(GenericOverlay&, const platform::Value& item) { (void)item; }
};

class GenericOverlay : public OverlayView,
                       public platform::TableViewDataSource,
                       public platform::TableViewDelegate,
                       public platform::GestureRecognizerDelegate {
 public:
  static constexpr double kRowHeight = 50;
  static constexpr int kPhoneRowLimit = 4;
  static constexpr int kTabletRowLimit = 8;
  static constexpr double kProjection = 0.6;  // seconds of release speed carried into the projected centre
  static constexpr double kThrowDuration = 0.6;

  static std::shared_ptr<GenericOverlay> createWithFrameAndDescription(const platform::Rect& frame,
                                                                       const std::string& description);
  static std::shared_ptr<GenericOverlay> createWithFrameOverlayWidthAndDescription(const platform::Rect& frame,
                                                                                   double overlayWidth,
                                                                                   const std::string& description);
  ~GenericOverlay() override;

  const std::string& description() const { return description_; }
  const std::vector<platform::Value>& items() const { return items_; }
  void addItem(const platform::Value& item);
  double overlayWidth() const { return overlayWidth_; }
  bool showsActions() const { return showsActions_; }
  void setShowsActions(bool on) { showsActions_ = on; }
  const std::string& leftActionTitle() const { return leftActionTitle_; }
  void setLeftActionTitle(const std::string& title);
  const std::string& rightActionTitle() const { return rightActionTitle_; }
  void setRightActionTitle(const std::string& title);
  using ActionBlock = std::function<void(bool left)>;
  void setActionPressedBlock(ActionBlock block) { actionPressedBlock_ = std::move(block); }
  std::shared_ptr<OverlayProtocol> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<OverlayProtocol> delegate) { delegate_ = std::move(delegate); }
  platform::Point initialPosition() const { return initialPosition_; }
  std::shared_ptr<platform::PanGestureRecognizer> gestureRecognizer() const { return gestureRecognizer_; }

  // The loaded layout's pieces.
  std::shared_ptr<platform::View> contentView() const { return content_; }
  std::shared_ptr<platform::View> headerView() const { return header_.lock(); }
  std::shared_ptr<platform::Label> descriptionLabel() const { return descriptionLabel_; }
  std::shared_ptr<platform::TableView> tableView() const { return tableView_; }
  std::shared_ptr<platform::View> actionsContainer() const { return actionsContainer_.lock(); }
  std::shared_ptr<platform::Button> leftActionButton() const { return leftActionButton_.lock(); }
  std::shared_ptr<platform::Button> rightActionButton() const { return rightActionButton_.lock(); }

  void loadView() override;
  void show() override;
  void leftButtonPressed();
  void rightButtonPressed();
  void shouldPanView(platform::PanGestureRecognizer& recognizer);
  // Whether a drag released with the panel's centre at a point and a speed (points per second) throws it.
  bool isThrowFromCenterWithVelocity(platform::Point center, platform::Point velocity) const;

  int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return int(items_.size()); }
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                          const platform::IndexPath&) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
    return kRowHeight;
  }
  void tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  bool gestureRecognizerShouldBegin(platform::GestureRecognizer&) override;
  bool gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer&, const platform::Touch&) override {
    return true;
  }

 protected:
  GenericOverlay(const platform::Rect& frame, double overlayWidth, std::string description);

 private:
  std::string description_;
  std::vector<platform::Value> items_;
  double overlayWidth_ = 0;
  bool showsActions_ = false;
  std::string leftActionTitle_;
  std::string rightActionTitle_;
  ActionBlock actionPressedBlock_;
  std::weak_ptr<OverlayProtocol> delegate_;
  platform::Point initialPosition_;
  std::shared_ptr<platform::PanGestureRecognizer> gestureRecognizer_;
  std::shared_ptr<platform::View> content_;
  std::weak_ptr<platform::View> header_;
  std::shared_ptr<platform::Label> descriptionLabel_;
  std::shared_ptr<platform::TableView> tableView_;
  std::weak_ptr<platform::View> actionsContainer_;
  std::weak_ptr<platform::Button> leftActionButton_;
  std::weak_ptr<platform::Button> rightActionButton_;
  bool loaded_ = false;
};

}  // namespace kestroval
