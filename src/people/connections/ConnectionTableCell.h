#pragma once
// The one row that shows a person as a connection or an attendee: avatar, name, a subtitle from their
// cards, and what the connection's state and the progress of a request about it call for (accept and deny
// for a received request, a request button for a plain attendee, dismiss for a sent request, an arrow for
// an active connection, YOU on the user's own row, IN_PROGRESS or TRY_AGAIN while a request is pending or
// failed). It follows the notification named by the person's user id by itself. Its buttons only report.
#include <memory>
#include <string>

#include "data/KTUserConnection.h"
#include "platform/kit/TableViewCell.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

class ConnectionTableCell;

// Every message is optional: the base does nothing.
class PendingConnectionsDelegate {
 public:
  virtual ~PendingConnectionsDelegate() = default;
  virtual void connectionAcceptPressedCell(KTUserConnection&, ConnectionTableCell&) {}
  virtual void connectionDenyPressedCell(KTUserConnection&, ConnectionTableCell&) {}
  virtual void connectionRequestPressedCell(KTUserConnection&, ConnectionTableCell&) {}
  virtual void connectionDismissPressedCell(KTUserConnection&, ConnectionTableCell&) {}
  virtual void connectionProfilePressedCell(KTUserConnection&, ConnectionTableCell&) {}
};

class ConnectionTableCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "ConnectionTableCell";
  static constexpr double kRowHeight = 52;
  static constexpr double kNameX = 45;
  static constexpr double kSectionIndexRoom = 36;
  static constexpr double kStateFadeDuration = 0.4;
  static constexpr double kReceivedRequestMargin = 50;
  static constexpr double kPlainMargin = 10;

  static std::shared_ptr<ConnectionTableCell> create();
  ~ConnectionTableCell() override;

  std::shared_ptr<KTUserConnection> userConnection() const { return userConnection_.lock(); }
  void setUserConnection(const std::shared_ptr<KTUserConnection>& connection);
  std::shared_ptr<PendingConnectionsDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PendingConnectionsDelegate> delegate) { delegate_ = std::move(delegate); }
  bool shouldPadForSectionIndices() const { return shouldPadForSectionIndices_; }
  void setShouldPadForSectionIndices(bool pad);
  bool isReadOnlyMode() const { return isReadOnlyMode_; }
  void setIsReadOnlyMode(bool readOnly) { isReadOnlyMode_ = readOnly; }

  // The subtitle of a person's cards: "title, company" of the first card that has both (either may be
  // empty), the one that is not empty, or "".
  static std::string subtitleForCards(const std::vector<KTUserCard>& cards);

  void fillInFieldsForConnection(const KTUserConnection& connection);
  void layoutShowNameTitle(bool showTitle);
  void updateState(bool animated);
  void connectionStateChange(const KTUserConnection& announced);

  void acceptPressed();
  void denyPressed();
  void requestPressed();
  void dismissPressed();
  void avatarButtonPressed();

  std::shared_ptr<platform::Label> name() const { return name_; }
  std::shared_ptr<platform::Label> title() const { return title_; }
  std::shared_ptr<platform::Label> requestStatusLabel() const { return requestStatusLabel_; }
  std::shared_ptr<platform::Label> currentUserLabel() const { return currentUserLabel_; }
  std::shared_ptr<platform::ImageView> avatar() const { return avatar_; }
  std::shared_ptr<platform::Button> avatarButton() const { return avatarButton_; }
  std::shared_ptr<platform::Button> acceptButton();
  std::shared_ptr<platform::Button> denyButton();
  std::shared_ptr<platform::Button> requestButton();
  std::shared_ptr<platform::Button> dismissButton();
  std::shared_ptr<platform::ImageView> cellArrow() const { return cellArrow_; }
  std::shared_ptr<platform::View> background() const { return background_; }
  std::shared_ptr<platform::ImageView> bottomBorderImageView() const { return bottomBorderImageView_; }

  void awakeFromNib() override;
  void prepareForReuse() override;
  // The name stops short of the buttons, arrow or YOU label the row shows: a right-to-left name, drawn
  // from the label's right end, or a long one would otherwise run under them.
  void layoutSubviews() override;

 protected:
  ConnectionTableCell();

 private:
  void styleRow();
  void wireAvatarButton();
  void wire(platform::Button& button, void (ConnectionTableCell::*action)());
  void setButtons(bool acceptAndDeny, bool request, bool dismiss, bool arrow, bool you);
  std::shared_ptr<platform::Button> actionButton(std::shared_ptr<platform::Button>& button, double fromRight,
                                                 void (ConnectionTableCell::*action)());
  void showActionButton(std::shared_ptr<platform::Button>& button, bool shown, double fromRight,
                        void (ConnectionTableCell::*action)(), const char* image);

  std::weak_ptr<KTUserConnection> userConnection_;
  std::weak_ptr<PendingConnectionsDelegate> delegate_;
  bool shouldPadForSectionIndices_ = false;
  bool isReadOnlyMode_ = false;
  bool wired_ = false;
  // The room the name leaves at the row's right end as the row grows; layout narrows it further to what is
  // left of the controls shown.
  double nameRightMargin_ = kPlainMargin;
  std::shared_ptr<void> stateObserver_;

  std::shared_ptr<platform::Label> name_;
  std::shared_ptr<platform::Label> title_;
  std::shared_ptr<platform::Label> requestStatusLabel_;
  std::shared_ptr<platform::Label> currentUserLabel_;
  std::shared_ptr<platform::ImageView> avatar_;
  std::shared_ptr<platform::ImageView> avatarRoundedCorners_;
  std::shared_ptr<platform::Button> avatarButton_;
  std::shared_ptr<platform::Button> acceptButton_;
  std::shared_ptr<platform::Button> denyButton_;
  std::shared_ptr<platform::Button> requestButton_;
  std::shared_ptr<platform::Button> dismissButton_;
  std::shared_ptr<platform::ImageView> cellArrow_;
  std::shared_ptr<platform::View> background_;
  std::shared_ptr<platform::ImageView> bottomBorderImageView_;
};

}  // namespace kestroval
