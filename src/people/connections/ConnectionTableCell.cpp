/*
 * Builds and runs the table row for one person: avatar, name, subtitle from the first card, and
 * the controls that fit the connection's state. setUserConnection takes the person, starts
 * listening for notifications under that person's userID, fills in the texts and calls
 * updateState, which picks buttons, arrow or YOU label. A later notification goes through
 * connectionStateChange and takes the same path with a fade. Presses change nothing in the row
 * itself; they go to the delegate, and the row redraws when the changed connection is announced.
 * The row holds connection and delegate weakly, so both are locked before use.
 */
#include "people/connections/ConnectionTableCell.h"

#include <algorithm>
#include <initializer_list>

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/RemoteImageLoader.h"
#include "service/KTUserSessionManager.h"
#include "service/KTUserUtilities.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"
#include "ui/KTViewAdditions.h"

namespace kestroval {

namespace {

// The width the row is first laid out at. Autoresizing masks and later width calculations fit it
// to the real table.
constexpr double kPersonRowWidth = 320;
constexpr double kButtonSide = 30;
constexpr double kNameHeight = 21;
// With a subtitle the name takes 8 to 29. The status label then spans 23 to 43, over the title's
// 28 to 44, which is why updateState hides the title while a status shows.
constexpr double kNameTopWithSubtitle = 8;
constexpr double kStatusTopWithSubtitle = 23;
constexpr double kStatusTopAlone = 30;

// Where a row's action buttons stand, from the row's right end.
constexpr double kDenyFromRight = 78;
// In a content view 320 wide, a 30 point button here spans 278 to 308, and the deny button spans
// 242 to 272, leaving 6 points between them. Changing one offset without the other can make the
// pair overlap.
constexpr double kActionFromRight = 42;

}  // namespace

// The row is built in code, so awakeFromNib is called by hand once the object exists. Without that
// call the theme colours and the YOU text would not be set.
std::shared_ptr<ConnectionTableCell> ConnectionTableCell::create() {
  auto cell = platform::View::make<ConnectionTableCell>();
  cell->awakeFromNib();
  return cell;
}

// Creates the views that each row needs; the action buttons wait until they are wanted. The name
// and title get no autoresizing mask, so their widths are kept right by layoutSubviews,
// updateState and setShouldPadForSectionIndices.
ConnectionTableCell::ConnectionTableCell() : TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(platform::Rect(0, 0, kPersonRowWidth, kRowHeight));
  auto content = contentView();
  background_ = platform::View::create(platform::Rect(0, 0, kPersonRowWidth, kRowHeight));
  background_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  content->addSubview(background_);

  avatar_ = platform::ImageView::create(platform::Rect(6, 9, 34, 34));
  avatar_->setClipsToBounds(true);
  avatar_->layer().setCornerRadius(3);
  content->addSubview(avatar_);
  avatarRoundedCorners_ = platform::ImageView::create(avatar_->frame());
  content->addSubview(avatarRoundedCorners_);
  avatarButton_ = platform::Button::create(avatar_->frame());
  content->addSubview(avatarButton_);

  const double textWidth = kPersonRowWidth - kNameX - kPlainMargin;
  name_ = platform::Label::create(platform::Rect(kNameX, kNameTopWithSubtitle, textWidth, kNameHeight));
  name_->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 16));
  title_ = platform::Label::create(platform::Rect(kNameX, 28, textWidth, 16));
  title_->setFont(platform::Font::fontWithName("HelveticaNeue", 13));
  requestStatusLabel_ = platform::Label::create(platform::Rect(kNameX, kStatusTopWithSubtitle, 200, 20));
  requestStatusLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Light", 13));
  requestStatusLabel_->setTextColor(platform::Color::fromRGB255(140, 146, 152));
  currentUserLabel_ = platform::Label::create(platform::Rect(kPersonRowWidth - 70, 16, 60, 20));
  currentUserLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 13));
  currentUserLabel_->setTextAlignment(platform::TextAlignment::Right);
  currentUserLabel_->setTextColor(platform::Color::fromRGB255(140, 146, 152));
  currentUserLabel_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  // Clear label backgrounds let the theme's row colour, painted on background_, show through.
  for (const auto& label : {name_, title_, requestStatusLabel_, currentUserLabel_}) {
    label->setBackgroundColor(platform::Color::clearColor());
    content->addSubview(label);
  }

  cellArrow_ = platform::ImageView::create(platform::Rect(kPersonRowWidth - 22, (kRowHeight - 14) / 2, 9, 14));
  cellArrow_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  content->addSubview(cellArrow_);
  bottomBorderImageView_ = platform::ImageView::create(platform::Rect(0, kRowHeight - 1, kPersonRowWidth, 1));
  bottomBorderImageView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  bottomBorderImageView_->setBackgroundColor(platform::Color::fromRGB255(222, 226, 229));
  content->addSubview(bottomBorderImageView_);
  // Must come after the arrow and the YOU label exist, since it hides both. With all flags false
  // no action button is created, which matters because wiring one needs shared_from_this, and that
  // throws while the constructor is still running.
  setButtons(false, false, false, false, false);
}

ConnectionTableCell::~ConnectionTableCell() { stateObserver_.reset(); }

void ConnectionTableCell::awakeFromNib() {
  TableViewCell::awakeFromNib();
  shouldPadForSectionIndices_ = false;
  avatar_->setContentMode(platform::ContentMode::ScaleAspectFill);
  styleRow();
  currentUserLabel_->setText(platform::localizedString("YOU"));
  contentView()->bringSubviewToFront(avatarRoundedCorners_);
}

// Forgetting the connection also lets the same person be set again: setUserConnection returns
// early when given the connection it already holds. Dropping the observer keeps news about the
// previous person out of a waiting row.
void ConnectionTableCell::prepareForReuse() {
  TableViewCell::prepareForReuse();
  userConnection_.reset();
  stateObserver_.reset();
  setShouldPadForSectionIndices(false);
}

// Waits for the first setUserConnection because wire needs a shared pointer that already owns the
// row. The flag keeps a reused row from adding the action again, which would report one tap
// several times.
void ConnectionTableCell::wireAvatarButton() {
  if (wired_) return;
  wired_ = true;
  wire(*avatarButton_, &ConnectionTableCell::avatarButtonPressed);
}

// The handler keeps a weak pointer: the row owns the button, so a strong one would form a cycle
// and neither would be freed.
void ConnectionTableCell::wire(platform::Button& button, void (ConnectionTableCell::*action)()) {
  std::weak_ptr<ConnectionTableCell> weak = std::static_pointer_cast<ConnectionTableCell>(shared_from_this());
  button.addTargetActionForControlEvents(
      [weak, action](platform::Control&) {
        if (auto self = weak.lock()) ((*self).*action)();
      },
      platform::ControlEvents::TouchUpInside);
}

// Asking for a button that was not shown yet creates it hidden. Offset and action here must match
// those in setButtons, because whichever call comes first creates the button and later calls
// ignore both values.
std::shared_ptr<platform::Button> ConnectionTableCell::acceptButton() {
  return actionButton(acceptButton_, kActionFromRight, &ConnectionTableCell::acceptPressed);
}
std::shared_ptr<platform::Button> ConnectionTableCell::denyButton() {
  return actionButton(denyButton_, kDenyFromRight, &ConnectionTableCell::denyPressed);
}
std::shared_ptr<platform::Button> ConnectionTableCell::requestButton() {
  return actionButton(requestButton_, kActionFromRight, &ConnectionTableCell::requestPressed);
}
std::shared_ptr<platform::Button> ConnectionTableCell::dismissButton() {
  return actionButton(dismissButton_, kActionFromRight, &ConnectionTableCell::dismissPressed);
}

// A row's action buttons are made hidden when first shown or asked for: rows of current connections show
// none, and a list makes a row for every person on screen as it opens.
std::shared_ptr<platform::Button> ConnectionTableCell::actionButton(std::shared_ptr<platform::Button>& button,
                                                                    double fromRight, void (ConnectionTableCell::*action)()) {
  if (button) return button;
  // Measured from the current width, not from 320, since the row may have been resized by now. The
  // flexible left margin then keeps the distance to the right end.
  const double width = contentView()->bounds().size.width;
  button = platform::Button::create(
      platform::Rect(width - fromRight, (kRowHeight - kButtonSide) / 2, kButtonSide, kButtonSide));
  button->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  button->setHidden(true);
  wire(*button, action);
  contentView()->insertSubviewBelowSubview(button, cellArrow_);
  return button;
}

void ConnectionTableCell::showActionButton(std::shared_ptr<platform::Button>& button, bool shown, double fromRight,
                                          void (ConnectionTableCell::*action)(), const char* image) {
  // Hiding a button that was never made needs no work, so rows that show none never create one.
  if (!shown && !button) return;
  actionButton(button, fromRight, action);
  button->setHidden(!shown);
  // Its picture is read when first shown: a row shows two buttons at most.
  if (shown && !button->imageForState(platform::ControlState::Normal)) {
    button->setImageForState(platform::Image::imageNamed(image), platform::ControlState::Normal);
  }
}

// A null connection is ignored and the row keeps what it showed. The connection already shown is
// ignored too; its changes arrive through the observer instead.
void ConnectionTableCell::setUserConnection(const std::shared_ptr<KTUserConnection>& connection) {
  if (!connection || connection == userConnection_.lock()) return;
  wireAvatarButton();
  contentView()->setBackgroundColor(platform::Color::clearColor());
  userConnection_ = connection;
  std::weak_ptr<ConnectionTableCell> weak = std::static_pointer_cast<ConnectionTableCell>(shared_from_this());
  // The userID serves as the notification's name. The sender is cast without a check, so whoever
  // posts under a userID must pass a KTUserConnection as the sender.
  stateObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
      connection->userID, nullptr, [weak](const platform::Notification& notification) {
        auto self = weak.lock();
        auto announced = static_cast<const KTUserConnection*>(notification.sender);
        if (self && announced) self->connectionStateChange(*announced);
      });
  // A reused row may still be fading for the previous person, so these labels' animations stop
  // before the new texts go in.
  requestStatusLabel_->layer().removeAllAnimations();
  name_->layer().removeAllAnimations();
  fillInFieldsForConnection(*connection);
  // Comes before updateState, which without animation changes this layout only for a pending or
  // failed request.
  layoutShowNameTitle(!title_->text().empty());
  updateState(false);
}

void ConnectionTableCell::connectionStateChange(const KTUserConnection& announced) {
  auto shown = userConnection_.lock();
  if (!shown) return;
  // The announcement may come from another object for the same person. Its values are taken over
  // into the connection shown here, so the row and the list's own data agree.
  if (&announced != shown.get()) shown->updateWithConnection(announced);
  fillInFieldsForConnection(*shown);
  updateState(true);
}

void ConnectionTableCell::setShouldPadForSectionIndices(bool pad) {
  // The width below changes by a relative step, so a repeated call with the same value would
  // narrow or widen the texts twice.
  if (pad == shouldPadForSectionIndices_) return;
  shouldPadForSectionIndices_ = pad;
  const double width = title_->frame().size.width + (pad ? -kSectionIndexRoom : kSectionIndexRoom);
  // layoutSubviews recomputes the name's width from this margin, so it has to change along with
  // the width. From the first layout, padding turns a margin of kPlainMargin into kPlainMargin
  // plus kSectionIndexRoom.
  nameRightMargin_ = contentView()->bounds().size.width - name_->frame().origin.x - width;
  setWidth(*name_, width);
  setWidth(*title_, width);
}

// Ends the name before the leftmost visible control. With accept and deny shown at a content width
// of 320, deny starts at 242, so the name stops kPlainMargin before that. A button not made yet is
// a null pointer and is skipped.
void ConnectionTableCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  double controlsLeft = contentView()->bounds().size.width;
  for (const platform::View* control : std::initializer_list<const platform::View*>{
           denyButton_.get(), acceptButton_.get(), requestButton_.get(), dismissButton_.get(), cellArrow_.get(),
           currentUserLabel_.get()}) {
    if (control && !control->isHidden()) controlsLeft = std::min(controlsLeft, control->frame().origin.x);
  }
  const double x = name_->frame().origin.x;
  const double wanted = contentView()->bounds().size.width - x - nameRightMargin_;
  // The lower bound of zero keeps a very narrow row from giving the label a negative width.
  setWidth(*name_, std::max(0.0, std::min(wanted, controlsLeft - kPlainMargin - x)));
}

// Title "Nurse" and company "City Hospital" give "Nurse, City Hospital"; with one of them empty
// the other stands alone. No cards, or a first card with neither text, gives an empty string, and
// the name then takes the full row height.
std::string ConnectionTableCell::subtitleForCards(const std::vector<KTUserCard>& cards) {
  // A card read from the service always carries both texts; the first card gives the subtitle.
  for (const auto& card : cards) {
    if (!card.title.empty() && !card.company.empty()) return card.title + ", " + card.company;
    if (!card.title.empty()) return card.title;
    return card.company;
  }
  return {};
}

void ConnectionTableCell::fillInFieldsForConnection(const KTUserConnection& connection) {
  title_->setText(subtitleForCards(connection.cards));
  name_->setText(connection.name());
  // Clears the status as well, so updateState must follow to put back the text of a pending or
  // failed request.
  requestStatusLabel_->setText("");
  platform::RemoteImageLoader::shared().setImageWithURL(
      avatar_, connection.avatarThumbURL(),
      platform::Image::imageNamed(KTUserUtilities::profilePlaceholderForGender(connection.gender)));
}

void ConnectionTableCell::layoutShowNameTitle(bool showTitle) {
  platform::Rect frame = name_->frame();
  if (showTitle) {
    name_->setFrame(platform::Rect(kNameX, kNameTopWithSubtitle, frame.size.width, kNameHeight));
    setTop(*requestStatusLabel_, kStatusTopWithSubtitle);
  } else {
    name_->setFrame(platform::Rect(frame.origin.x, 0, frame.size.width, bounds().size.height));
    setTop(*requestStatusLabel_, kStatusTopAlone);
  }
  setNeedsDisplay();
}

// Each call states the full set of controls, so nothing stays visible from an earlier state or
// person. Accept, request and dismiss share one position, so at most one of those three flags may
// be true.
void ConnectionTableCell::setButtons(bool acceptAndDeny, bool request, bool dismiss, bool arrow, bool you) {
  showActionButton(acceptButton_, acceptAndDeny, kActionFromRight, &ConnectionTableCell::acceptPressed, "connection-accept");
  showActionButton(denyButton_, acceptAndDeny, kDenyFromRight, &ConnectionTableCell::denyPressed, "connection-deny");
  showActionButton(requestButton_, request, kActionFromRight, &ConnectionTableCell::requestPressed, "connection-request");
  showActionButton(dismissButton_, dismiss, kActionFromRight, &ConnectionTableCell::dismissPressed, "connection-deny");
  cellArrow_->setHidden(!arrow);
  if (arrow && !cellArrow_->image()) cellArrow_->setImage(platform::Image::imageNamed("table-row-arrow"));
  currentUserLabel_->setHidden(!you);
}

// Chooses the controls from the connection's state, then lets the network status override part of
// that choice. The order of the tests counts: active, outbound and inbound come before the check
// for the user's own row, and the request button is offered only after all of them.
void ConnectionTableCell::updateState(bool animated) {
  auto connection = userConnection_.lock();
  if (!connection) return;
  using Style = platform::TableViewCellSelectionStyle;
  double margin = kPlainMargin;
  auto me = KTUserSessionManager::sharedManager().currentUser();
  if (connection->state == KTUserConnection::kStateActive) {
    setButtons(false, false, false, true, false);
    setSelectionStyle(Style::Gray);
    // An active row is selected as a whole, so its avatar takes no separate tap.
    avatarButton_->setEnabled(false);
  } else if (connection->state == KTUserConnection::kStateOutbound) {
    setButtons(false, false, true, false, false);
    setSelectionStyle(Style::None);
    avatarButton_->setEnabled(true);
  } else if (connection->state == KTUserConnection::kStateInbound) {
    setButtons(true, false, false, false, false);
    setSelectionStyle(Style::None);
    avatarButton_->setEnabled(true);
    // Two buttons stand at the right of this row, so the title gets its own margin. The name needs
    // none, as layoutSubviews measures the controls.
    margin = kReceivedRequestMargin;
  } else if (me && me->userID == connection->userID) {
    setButtons(false, false, false, false, true);
    setSelectionStyle(Style::None);
    avatarButton_->setEnabled(true);
  } else if (connection->isOnlyAttendee() || isReadOnlyMode_) {
    setButtons(false, true, false, false, false);
    setSelectionStyle(Style::None);
    avatarButton_->setEnabled(true);
  } else {
    // A state this row does not know: nothing to act on, and nothing left over from the person a reused
    // row showed before.
    setButtons(false, false, false, false, false);
    setSelectionStyle(Style::None);
    avatarButton_->setEnabled(true);
  }

  std::weak_ptr<ConnectionTableCell> weak = std::static_pointer_cast<ConnectionTableCell>(shared_from_this());
  const int status = connection->networkRequestStatus;
  if (status == KTUserConnection::kNetworkPending || status == KTUserConnection::kNetworkFailed) {
    // While a request runs, the buttons go away so that it cannot be sent twice. After a failure
    // they stay, so the person can be tried again. The YOU label is carried over as it was.
    if (status == KTUserConnection::kNetworkPending) setButtons(false, false, false, false, !currentUserLabel_->isHidden());
    requestStatusLabel_->setText(platform::localizedString(status == KTUserConnection::kNetworkPending ? "IN_PROGRESS" : "TRY_AGAIN"));
    title_->setHidden(true);
    if (animated) {
      requestStatusLabel_->setAlpha(0);
      // The fade can outlast the row, so the blocks hold it weakly and do nothing once it is gone.
      platform::View::animateWithDuration(kStateFadeDuration, [weak] {
        if (auto self = weak.lock()) {
          self->layoutShowNameTitle(true);
          self->requestStatusLabel_->setAlpha(1);
        }
      });
    } else {
      layoutShowNameTitle(true);
    }
  } else if (animated) {
    title_->setAlpha(0);
    platform::View::animateWithDuration(
        kStateFadeDuration,
        [weak] {
          if (auto self = weak.lock()) {
            self->layoutShowNameTitle(!self->title_->text().empty());
            self->requestStatusLabel_->setAlpha(0);
            self->title_->setAlpha(1);
          }
        },
        [weak](bool) {
          // The status label is emptied once it has faded out, and its alpha returns to 1 so that
          // a later status set without animation is visible.
          if (auto self = weak.lock()) {
            self->requestStatusLabel_->setAlpha(1);
            self->requestStatusLabel_->setText("");
            self->title_->setHidden(false);
          }
        });
  } else {
    title_->setHidden(false);
  }

  const double width = bounds().size.width - title_->frame().origin.x - margin;
  setWidth(*title_, width);
  // The visible controls may have changed, so the name's width has to be measured again in
  // layoutSubviews.
  setNeedsLayout();
}

// Without a theme, or where the theme lacks a colour, the present colour stays. Normal and
// highlighted text share one colour, so the text looks the same while the row is pressed.
void ConnectionTableCell::styleRow() {
  auto theme = KTThemeManager::sharedManager().currentTheme();
  if (!theme) return;
  if (auto c = theme->row_main_text()) {
    name_->setTextColor(*c);
    name_->setHighlightedTextColor(*c);
  }
  if (auto c = theme->row_sub_text()) {
    title_->setTextColor(*c);
    title_->setHighlightedTextColor(*c);
  }
  if (auto c = theme->row_bgd()) background_->setBackgroundColor(*c);
}

// Does nothing when the delegate or the connection is gone. The other press handlers follow the
// same pattern and differ only in the delegate method they call.
void ConnectionTableCell::acceptPressed() {
  auto connection = userConnection_.lock();
  if (auto d = delegate_.lock(); d && connection) d->connectionAcceptPressedCell(*connection, *this);
}

void ConnectionTableCell::denyPressed() {
  auto connection = userConnection_.lock();
  if (auto d = delegate_.lock(); d && connection) d->connectionDenyPressedCell(*connection, *this);
}

void ConnectionTableCell::requestPressed() {
  auto connection = userConnection_.lock();
  if (auto d = delegate_.lock(); d && connection) d->connectionRequestPressedCell(*connection, *this);
}

void ConnectionTableCell::dismissPressed() {
  auto connection = userConnection_.lock();
  if (auto d = delegate_.lock(); d && connection) d->connectionDismissPressedCell(*connection, *this);
}

void ConnectionTableCell::avatarButtonPressed() {
  auto connection = userConnection_.lock();
  if (auto d = delegate_.lock(); d && connection) d->connectionProfilePressedCell(*connection, *this);
}

}  // namespace kestroval
