#pragma once
// The profile of one active connection: the cover that stretches and blurs when the page is pulled down
// and drifts up slower than the page (parallax), the avatar (full screen on a tap), the name over the
// cover, a header band with the connection's note (three lines at most), a NOTES row that opens the note
// editor for the connection, one block per card the person shared, and DELETE_CONNECTION, which asks first
// and hands the deletion to the screen that opened the profile.
#include <memory>
#include <optional>
#include <string>

#include "app/screens/ModalViewController.h"
#include "data/KTUserConnection.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/TableView.h"

namespace platform {
class Button;
class ImageView;
class Label;
class ScrollView;
}  // namespace platform

namespace kestroval {

class KTBlurrableImageView;

class DeleteConnectionDelegate {
 public:
  virtual ~DeleteConnectionDelegate() = default;
  virtual void deleteConnection(const KTUserConnection& connection) = 0;
};

class ConnectionProfileViewController : public ModalViewController,
                                        public platform::TableViewDataSource,
                                        public platform::TableViewDelegate,
                                        public platform::AlertViewDelegate {
 public:
  static constexpr double kCoverHeight = 170;
  static constexpr double kAvatarSide = 76;
  static constexpr double kNotesRowHeight = 70;
  static constexpr double kDeleteButtonHeight = 44;
  static constexpr double kContentHeight = 10000;
  static constexpr double kParallaxDivisor = 5.5;
  static constexpr double kBlurDistance = 130;
  static constexpr double kMinimumCoverAlpha = 0.3;

  static std::shared_ptr<ConnectionProfileViewController> create();
  ~ConnectionProfileViewController() override;

  std::shared_ptr<KTUserConnection> userConnection() const { return userConnection_; }
  void setUserConnection(std::shared_ptr<KTUserConnection> connection);
  const std::string& userConnectionID() const { return userConnectionID_; }
  void setUserConnectionID(const std::string& userID) { userConnectionID_ = userID; }
  std::shared_ptr<DeleteConnectionDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DeleteConnectionDelegate> delegate) { delegate_ = std::move(delegate); }

  void updateConnectionViews();
  void layoutView();
  void setupScrollViewWithTableHeight(double height);
  void scrollCoverView(double y);
  // The cards' part of the page: the blocks' heights and 20, or 0 without cards.
  double cardsHeight() const;
  void avatarButtonPressed();
  void deleteConnectionButtonPressed();
  // The view the full-screen viewer zooms from and back to: the avatar's, for the viewer only.
  std::shared_ptr<platform::View> zoomTransitionReferenceView(const platform::ViewController& presented) const;

  std::shared_ptr<platform::ScrollView> scrollView() const { return scrollView_; }
  std::shared_ptr<platform::View> coverView() const { return coverView_; }
  std::shared_ptr<KTBlurrableImageView> coverImageView() const { return coverImageView_; }
  std::shared_ptr<platform::Label> nameLabel() const { return nameLabel_; }
  std::shared_ptr<platform::ImageView> avatarImageView() const { return avatarImageView_; }
  std::shared_ptr<platform::View> headerView() const { return headerView_; }
  std::shared_ptr<platform::Label> headerLabel() const { return headerLabel_; }
  std::shared_ptr<platform::View> darkBackgroundView() const { return darkBackgroundView_; }
  std::shared_ptr<platform::View> contentView() const { return contentView_; }
  std::shared_ptr<platform::TableView> notesTable() const { return notesTable_; }
  std::shared_ptr<platform::TableView> cardsTable() const { return cardsTable_; }
  std::shared_ptr<platform::Button> deleteButton() const { return deleteButton_; }
  std::shared_ptr<platform::AlertView> deleteConnectionAlert() const { return deleteConnectionAlert_; }
  const platform::Color& backgroundColorFromTop() const { return backgroundColorFromTop_; }
  const platform::Color& backgroundColorFromBottom() const { return backgroundColorFromBottom_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void applyTheme(const KTTheme& theme) override;

  int tableViewNumberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                         const platform::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

 protected:
  ConnectionProfileViewController() = default;

 private:
  void renderView();

  std::shared_ptr<KTUserConnection> userConnection_;
  std::string userConnectionID_;
  std::weak_ptr<DeleteConnectionDelegate> delegate_;
  platform::Color backgroundColorFromTop_;
  platform::Color backgroundColorFromBottom_;
  std::shared_ptr<platform::AlertView> deleteConnectionAlert_;

  std::shared_ptr<platform::ScrollView> scrollView_;
  std::shared_ptr<platform::View> coverView_;
  std::shared_ptr<KTBlurrableImageView> coverImageView_;
  std::shared_ptr<platform::Label> nameLabel_;
  std::shared_ptr<platform::View> avatarView_;
  std::shared_ptr<platform::View> avatarBorderView_;
  std::shared_ptr<platform::ImageView> avatarImageView_;
  std::shared_ptr<platform::Button> avatarButton_;
  std::shared_ptr<platform::View> headerView_;
  std::shared_ptr<platform::ImageView> headerBackgroundImageView_;
  std::shared_ptr<platform::Label> headerLabel_;
  std::shared_ptr<platform::View> headerKeyline_;
  std::shared_ptr<platform::View> darkBackgroundView_;
  std::shared_ptr<platform::View> contentView_;
  std::shared_ptr<platform::TableView> notesTable_;
  std::shared_ptr<platform::TableView> cardsTable_;
  std::shared_ptr<platform::Button> deleteButton_;
  std::shared_ptr<platform::View> notesDivider_;
  std::shared_ptr<platform::View> deleteDivider_;
  std::shared_ptr<platform::ImageView> blurredCoverImageView_;
};

}  // namespace kestroval
