#pragma once
// The full-window overlay in which the user picks one of their cards to hand to another attendee. The
// caller makes it, sets the attendee and the delegate, and puts its view into the window at index 999;
// the overlay answers with the chosen card, a cancel (each after its 0.15 s fade) or, at once, a request
// to create a card first; the caller removes the view. At most one card is chosen and the share button
// shows exactly while one is. The first time it appears for a user without cards the card tutorial comes
// first. It follows the status bar's orientation by rotating itself.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/ModalViewController.h"
#include "data/KTUser.h"
#include "data/KTUserCard.h"
#include "data/KTUserConnection.h"
#include "people/cards/ShareCardsDelegate.h"
#include "platform/kit/TableView.h"
#include "ui/KTTutorialManager.h"

namespace platform {
class Button;
class ImageView;
class Label;
class TapGestureRecognizer;
class Window;
}  // namespace platform

namespace kestroval {

class CardTableCell;

class ShareCardsViewController : public ModalViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate,
                                 public KTTutorialDelegate {
 public:
  static constexpr int kWindowIndex = 999;
  static constexpr double kFadeDuration = 0.2;
  static constexpr double kSlideDuration = 0.6;
  static constexpr double kButtonFadeDuration = 0.15;
  static constexpr double kDisappearDuration = 0.15;
  static constexpr double kStatusBarFadeDuration = 0.2;

  static std::shared_ptr<ShareCardsViewController> create();

  const std::optional<KTUserConnection>& conn() const { return conn_; }
  void setConn(KTUserConnection connection) { conn_ = std::move(connection); }
  std::shared_ptr<ShareCardsDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ShareCardsDelegate> delegate) { delegate_ = std::move(delegate); }
  int selectedCardIndex() const { return selectedCardIndex_; }
  void setSelectedCardIndex(int index) { selectedCardIndex_ = index; }
  const std::vector<KTUserCard>& cardArray() const { return cardArray_; }

  // Puts the overlay's view into the window at its index and lets it appear; removeFromWindow takes it
  // out again (the caller does, once it has the answer).
  void showInWindow(const std::shared_ptr<platform::Window>& window);
  void removeFromWindow();

  void sharePressed();
  void quitButtonPressed();
  void addCardPressed();
  void slideInAndFadeView(std::function<void()> completion = {});
  void disappearWithCompletion(std::function<void()> completion = {});
  void shareButtonVisible(bool visible);
  // A tap on the table: outside every row it clears the choice.
  void didTapOnTableViewAt(platform::Point point);
  void statusBarFrameOrOrientationChanged();
  void rotateAccordingToStatusBarOrientationAndSupportedOrientations();
  void setIfNotEqualTransformFrame(const platform::AffineTransform& transform, const platform::Rect& frame);
  void adjustView();
  void sizeView();

  std::shared_ptr<platform::Label> shareTitle() const { return shareTitle_; }
  std::shared_ptr<platform::Label> shareDescription() const { return shareDescription_; }
  std::shared_ptr<platform::TableView> cardsTableView() const { return cardsTableView_; }
  std::shared_ptr<platform::Button> shareButton() const { return shareButton_; }
  std::shared_ptr<platform::Button> quitButton() const { return quitButton_; }
  std::shared_ptr<platform::Button> addCardButton() const { return addCardButton_; }
  std::shared_ptr<platform::View> topContainerView() const { return topContainerView_; }
  // What the overlay shows: the whole window on a phone, a card-sized sheet in the middle of the shaded
  // window on a tablet.
  std::shared_ptr<platform::View> panelView() const { return panelView_; }
  std::shared_ptr<platform::View> bottomGradient() const { return bottomGradient_; }
  std::shared_ptr<platform::ImageView> topGradientImage() const { return topGradientImage_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void didReceiveMemoryWarning() override;
  void configureContextMenu() override {}

  int tableViewNumberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                         const platform::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  void tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;

  void tutorialWasClosed() override { slideInAndFadeView(); }
  void editTutorialCreateCardPressed() override { addCardPressed(); }

 protected:
  ShareCardsViewController() = default;

 private:
  // The panel's frame in the overlay's bounds.
  platform::Rect panelFrame();
  void localize();
  void renderView();
  void chooseRow(int row);
  std::shared_ptr<CardTableCell> visibleCell(int row) const;

  std::optional<KTUserConnection> conn_;
  std::weak_ptr<ShareCardsDelegate> delegate_;
  std::optional<KTUser> currentUser_;
  std::vector<KTUserCard> cardArray_;
  int selectedCardIndex_ = -1;
  bool statusBarWasHidden_ = false;
  std::shared_ptr<void> orientationObserver_;
  std::shared_ptr<void> willOrientObserver_;

  std::shared_ptr<platform::Label> shareTitle_;
  std::shared_ptr<platform::Label> shareDescription_;
  std::shared_ptr<platform::TableView> cardsTableView_;
  std::shared_ptr<platform::Button> shareButton_;
  std::shared_ptr<platform::Button> quitButton_;
  std::shared_ptr<platform::View> topContainerView_;
  std::shared_ptr<platform::View> panelView_;
  std::shared_ptr<platform::View> bottomGradient_;
  std::shared_ptr<platform::ImageView> topGradientImage_;
  std::shared_ptr<platform::Label> addCardLabel_;
  std::shared_ptr<platform::View> addCardRow_;
  std::shared_ptr<platform::Button> addCardButton_;
  std::shared_ptr<platform::TapGestureRecognizer> tableTap_;
};

}  // namespace kestroval
