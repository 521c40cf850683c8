/*
 * Shows one connection's profile: cover with name, header with avatar and text, notes row, shared
 * cards and delete button, on a page that scrolls as a whole. loadView builds the views,
 * viewDidLoad connects the two tables and may read the stored connection, and
 * updateConnectionViews fills in the data and calls layoutView, which measures the texts and
 * places the parts. The tables do not scroll themselves, so they get their full height and the
 * outer content size is computed from it. The scroll position drives the cover's zoom, fade and
 * blur. Deleting asks through an alert and is then left to the delegate.
 */
#include "people/connections/ConnectionProfileViewController.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "data/SQLManager.h"
#include "notes/note/NoteViewController.h"
#include "notes/note/ViewNotesTableCell.h"
#include "people/connections/ConnectionCardTableCell.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/FullscreenImageViewController.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/RemoteImageLoader.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScrollView.h"
#include "service/KTUserUtilities.h"
#include "ui/KTBlurrableImageView.h"
#include "ui/KTFullscreenImageViewPresenter.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"
#include "ui/KTViewAdditions.h"

namespace kestroval {

namespace {

constexpr double kAvatarLeft = 14;
constexpr double kTextGap = 10;
constexpr double kCardsPadding = 20;
const platform::Color kDarkBackdrop = platform::Color::fromRGB255(28, 32, 36);

}  // namespace

std::shared_ptr<ConnectionProfileViewController> ConnectionProfileViewController::create() {
  return std::shared_ptr<ConnectionProfileViewController>(new ConnectionProfileViewController());
}

ConnectionProfileViewController::~ConnectionProfileViewController() {
  // The alert may still be on screen when the profile goes away; clearing its delegate ends the
  // tie between them.
  if (deleteConnectionAlert_) deleteConnectionAlert_->setDelegate({});
}

void ConnectionProfileViewController::setUserConnection(std::shared_ptr<KTUserConnection> connection) {
  userConnection_ = std::move(connection);
  // Before the view is loaded there are no labels to fill, so the connection is just kept;
  // viewWillAppear fills them later.
  if (isViewLoaded()) updateConnectionViews();
}

void ConnectionProfileViewController::loadView() {
  const platform::Rect screen = platform::Screen::mainScreen().bounds();
  auto root = platform::View::create(platform::Rect(0, 0, screen.size.width, screen.size.height - 64));
  root->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  root->setClipsToBounds(true);
  setView(root);
  const double w = root->bounds().size.width;
  auto self = std::static_pointer_cast<ConnectionProfileViewController>(shared_from_this());
  std::weak_ptr<ConnectionProfileViewController> weak = self;

  // The order of adding is the order from back to front: blurred cover, dark backdrop, cover, and
  // over them the clear scroll view, through which the cover shows until content moves over it.
  blurredCoverImageView_ = platform::ImageView::create(root->bounds());
  blurredCoverImageView_->setContentMode(platform::ContentMode::ScaleAspectFill);
  blurredCoverImageView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  root->addSubview(blurredCoverImageView_);
  darkBackgroundView_ = platform::View::create(root->bounds());
  darkBackgroundView_->setBackgroundColor(kDarkBackdrop);
  darkBackgroundView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  root->addSubview(darkBackgroundView_);

  // The cover lies outside the scroll view, so it does not move by itself; scrollCoverView places
  // it for each scroll position.
  coverView_ = platform::View::create(platform::Rect(0, 0, w, kCoverHeight));
  coverView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  coverImageView_ = KTBlurrableImageView::create(coverView_->bounds());
  coverImageView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  coverImageView_->imageView()->setContentMode(platform::ContentMode::ScaleAspectFill);
  coverView_->addSubview(coverImageView_);
  const double nameX = kAvatarLeft + kAvatarSide + kTextGap;
  nameLabel_ = platform::Label::create(platform::Rect(nameX, kCoverHeight - 40, w - nameX - 10, 30));
  nameLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Bold", 22));
  nameLabel_->setTextColor(platform::Color::whiteColor());
  nameLabel_->setBackgroundColor(platform::Color::clearColor());
  nameLabel_->setNumberOfLines(0);
  coverView_->addSubview(nameLabel_);
  root->addSubview(coverView_);

  scrollView_ = platform::ScrollView::create(root->bounds());
  scrollView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  scrollView_->setBackgroundColor(platform::Color::clearColor());
  scrollView_->setAlwaysBounceVertical(true);
  root->addSubview(scrollView_);

  headerView_ = platform::View::create(platform::Rect(0, kCoverHeight, w, 40));
  headerView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  headerBackgroundImageView_ = platform::ImageView::create(headerView_->bounds());
  headerBackgroundImageView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  headerView_->addSubview(headerBackgroundImageView_);
  headerLabel_ = platform::Label::create(platform::Rect(nameX, 10, w - nameX - 10, 20));
  headerLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Light", 14));
  headerLabel_->setBackgroundColor(platform::Color::clearColor());
  headerLabel_->setNumberOfLines(3);
  headerView_->addSubview(headerLabel_);
  // The flexible top margin keeps the line at the header's lower edge when layoutView changes the
  // header's height.
  headerKeyline_ = platform::View::create(platform::Rect(0, 39, w, 1));
  headerKeyline_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  headerView_->addSubview(headerKeyline_);
  scrollView_->addSubview(headerView_);

  // Half of the avatar stands over the cover and half over the header.
  avatarView_ = platform::View::create(platform::Rect(kAvatarLeft, kCoverHeight - kAvatarSide / 2, kAvatarSide, kAvatarSide));
  avatarView_->setBackgroundColor(platform::Color::whiteColor());
  avatarView_->setClipsToBounds(true);
  avatarBorderView_ = platform::View::create(avatarView_->bounds());
  avatarBorderView_->setBackgroundColor(platform::Color::whiteColor());
  avatarView_->addSubview(avatarBorderView_);
  // Inset by 3 on each side, so the white view behind shows as a border.
  avatarImageView_ = platform::ImageView::create(platform::Rect(3, 3, kAvatarSide - 6, kAvatarSide - 6));
  avatarImageView_->setContentMode(platform::ContentMode::ScaleAspectFill);
  avatarImageView_->setClipsToBounds(true);
  avatarView_->addSubview(avatarImageView_);
  avatarButton_ = platform::Button::create(avatarView_->bounds());
  // The action holds the controller weakly, since the controller owns the button and a strong
  // pointer would close a cycle.
  avatarButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto s = weak.lock()) s->avatarButtonPressed();
      },
      platform::ControlEvents::TouchUpInside);
  avatarView_->addSubview(avatarButton_);

  contentView_ = platform::View::create(platform::Rect(0, kCoverHeight + 40, w, kContentHeight));
  contentView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  notesTable_ = platform::TableView::create(platform::Rect(0, 0, w, kNotesRowHeight));
  notesTable_->setScrollEnabled(false);
  notesTable_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  notesDivider_ = platform::View::create(platform::Rect(0, kNotesRowHeight, w, 1));
  // Height 0 until layoutView knows the cards; the divider and the button below start at the same
  // place and are moved down with it.
  cardsTable_ = platform::TableView::create(platform::Rect(0, kNotesRowHeight + 1, w, 0));
  cardsTable_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  cardsTable_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  deleteDivider_ = platform::View::create(platform::Rect(0, kNotesRowHeight + 1, w, 1));
  deleteButton_ = platform::Button::create(platform::Rect(10, kNotesRowHeight + 1, w - 20, kDeleteButtonHeight));
  deleteButton_->setTitleColorForState(platform::Color::whiteColor(), platform::ControlState::Normal);
  deleteButton_->titleLabel()->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 16));
  deleteButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto s = weak.lock()) s->deleteConnectionButtonPressed();
      },
      platform::ControlEvents::TouchUpInside);
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{notesTable_, notesDivider_, cardsTable_,
                                                                                deleteDivider_, deleteButton_}) {
    view->setAutoresizingMask(view->autoresizingMask() | platform::Autoresizing::FlexibleWidth);
    contentView_->addSubview(view);
  }
  scrollView_->addSubview(contentView_);
  // Added after header and content so that it stays on top of them where they overlap.
  scrollView_->addSubview(avatarView_);
}

void ConnectionProfileViewController::viewDidLoad() {
  ModalViewController::viewDidLoad();
  updateContextMenuButton();
  auto self = std::static_pointer_cast<ConnectionProfileViewController>(shared_from_this());
  cardsTable_->registerClassForCellReuseIdentifier([](const std::string&) { return ConnectionCardTableCell::create(); },
                                                   ConnectionCardTableCell::kReuseIdentifier);
  cardsTable_->setScrollEnabled(false);
  notesTable_->registerClassForCellReuseIdentifier([](const std::string&) { return ViewNotesTableCell::create(); },
                                                   ViewNotesTableCell::kReuseIdentifier);
  for (const auto& table : {cardsTable_, notesTable_}) {
    table->setDataSource(self);
    table->setDelegate(self);
  }
  scrollView_->setDelegate(self);
  // A stored connection found by the id replaces one passed to setUserConnection; if none is
  // found, the earlier one stays. The profile works on its own copy of the stored one.
  if (!userConnectionID_.empty()) {
    if (auto stored = SQLManager::sharedSQLManager().getUserConnectionWithID(userConnectionID_)) {
      userConnection_ = std::make_shared<KTUserConnection>(*stored);
    }
  }
  // No DONE here: the profile leaves by its back button.
  navigationItem()->setRightBarButtonItem(nullptr);
  updateContextMenuButton();
  layoutView();
  setTitle(platform::localizedString("PROFILE"));
  deleteButton_->setTitleForState(platform::localizedString("DELETE_CONNECTION"), platform::ControlState::Normal);
}

void ConnectionProfileViewController::viewWillAppear(bool animated) {
  ModalViewController::viewWillAppear(animated);
  // Runs on each appearance, so changes made in the editor pushed from here are picked up on
  // return.
  if (userConnection_) updateConnectionViews();
}

void ConnectionProfileViewController::updateConnectionViews() {
  if (!userConnection_ || !isViewLoaded()) return;
  const KTUserConnection& connection = *userConnection_;
  nameLabel_->setText(connection.name());
  headerLabel_->setText(connection.note);
  auto& loader = platform::RemoteImageLoader::shared();
  loader.setImageWithURL(coverImageView_->imageView(), connection.coverURL, platform::Image::imageNamed("cover-placeholder"));
  loader.setImageWithURL(avatarImageView_, connection.avatarURL,
                         platform::Image::imageNamed(KTUserUtilities::profilePlaceholderForGender(connection.gender)));
  setTitle(connection.name());
  // Must come before layoutView, which asks the table for its number of rows and sizes it by the
  // new cards.
  cardsTable_->reloadData();
  layoutView();
}

// Sums the same heights that tableViewHeightForRowAtIndexPath returns, because the table does not
// scroll and rows past its frame could not be reached. One card with a company and seven one-line
// fields gives 20 + 333 = 353; no cards give 0 without the padding.
double ConnectionProfileViewController::cardsHeight() const {
  if (!userConnection_ || userConnection_->cards.empty()) return 0;
  double height = kCardsPadding;
  const double width = cardsTable_->bounds().size.width;
  for (const auto& card : userConnection_->cards) height += ConnectionCardTableCell::heightForUserCard(card, width);
  return height;
}

// Works from top to bottom, as the place of the content, the cards and the delete button depends
// on the heights above them. It also runs without a connection, with empty texts and no cards.
void ConnectionProfileViewController::layoutView() {
  const double w = view()->bounds().size.width;
  std::string header;
  if (userConnection_) header = !userConnection_->title.empty() ? userConnection_->title : userConnection_->note;
  const platform::Font& font = headerLabel_->font();
  // The height of a text made of line breaks is the upper limit for the header, so a long note
  // cannot push the cards far down.
  const double threeLines = ktSizeWithFontConstrainedToSize("\n\n\n", font, {10000, 10000}).height;
  // The width left beside the avatar: 14 before it, 10 between it and the text, 10 at the right
  // edge.
  const double boxWidth = w - 14 - avatarView_->frame().size.width - 10 - 10;
  const double textHeight = ktSizeWithFontConstrainedToSize(header, font, {boxWidth, threeLines}).height;
  platform::Rect frame = headerView_->frame();
  headerView_->setFrame(platform::Rect(frame.origin.x, kCoverHeight, w, textHeight + 20));
  frame = headerLabel_->frame();
  headerLabel_->setFrame(platform::Rect(frame.origin.x, 10, boxWidth, textHeight));
  headerLabel_->setText(header);
  contentView_->setFrame(platform::Rect(0, kCoverHeight + headerView_->frame().size.height, w, kContentHeight));

  const double cards = cardsTable_->numberOfRowsInSection(0) > 0 ? cardsHeight() : 0;
  cardsTable_->setFrame(platform::Rect(0, kNotesRowHeight + 1, w, cards));
  // The divider closes the cards and the button follows 10 lower. With no cards the table has
  // height 0 and both move up under the notes row.
  setTop(*deleteDivider_, kNotesRowHeight + 1 + cards);
  setTop(*deleteButton_, kNotesRowHeight + 1 + cards + 10);

  const std::string name = userConnection_ ? userConnection_->name() : std::string();
  frame = nameLabel_->frame();
  const double nameHeight = ktSizeWithFontConstrainedToSize(name, nameLabel_->font(), {frame.size.width, 1e6}).height;
  // The name's lower edge stays 10 above the end of the cover, so a name of more lines grows
  // upward: a height of 54 puts its top at kCoverHeight - 64.
  nameLabel_->setFrame(platform::Rect(frame.origin.x, kCoverHeight - nameHeight - 10, frame.size.width, nameHeight));
  nameLabel_->setText(name);
  renderView();
  // Comes last, because the content size uses the header height set above.
  setupScrollViewWithTableHeight(cards);
}

void ConnectionProfileViewController::renderView() {
  avatarView_->layer().setCornerRadius(2);
  avatarBorderView_->layer().setCornerRadius(3);
  nameLabel_->layer().setShadowColor(platform::Color::blackColor());
  nameLabel_->layer().setShadowOpacity(0.66);
  nameLabel_->layer().setShadowRadius(1);
  nameLabel_->layer().setShadowOffset({0, 1});
  nameLabel_->layer().setShouldRasterize(true);
  // A rasterized layer is drawn into a bitmap first; without the screen's scale the name would
  // look coarse on a high-resolution screen.
  nameLabel_->layer().setRasterizationScale(platform::Screen::mainScreen().scale());
  if (auto image = platform::Image::imageNamed("red-button-flat")) {
    deleteButton_->setBackgroundImageForState(image->stretchableImageWithLeftCapWidthTopCapHeight(14, 14),
                                              platform::ControlState::Normal);
  }
}

void ConnectionProfileViewController::setupScrollViewWithTableHeight(double height) {
  // Adds up the page: cover, header, notes row, the 1 point divider, the cards and the delete
  // button. The 20 are the gap of 10 above the button and 10 below it.
  scrollView_->setContentSize({view()->bounds().size.width, height + kCoverHeight + headerView_->frame().size.height +
                                                                notesTable_->frame().size.height + 1 + kDeleteButtonHeight + 20});
}

void ConnectionProfileViewController::scrollViewDidScroll(platform::ScrollView& scroll) {
  // The tables have this controller as their delegate too, so scroll events from anything but the
  // outer view are ignored.
  if (&scroll != scrollView_.get()) return;
  const double y = scroll.contentOffset().y;
  scrollCoverView(y);
  if (darkBackgroundView_->isHidden()) return;
  // Scrolled down, the backdrop takes the page color; pulled down past the top, it takes
  // backgroundColorFromBottom_. At exactly 0 the last color stays, and comparing first avoids
  // setting the same color for each scroll event.
  if (y > 0 && !(darkBackgroundView_->backgroundColor() == backgroundColorFromTop_)) {
    darkBackgroundView_->setBackgroundColor(backgroundColorFromTop_);
  } else if (y < 0 && !(darkBackgroundView_->backgroundColor() == backgroundColorFromBottom_)) {
    darkBackgroundView_->setBackgroundColor(backgroundColorFromBottom_);
  }
}

void ConnectionProfileViewController::scrollCoverView(double y) {
  if (y <= 0) {
    setTop(*coverView_, 0);
    coverImageView_->setAlpha(1);
    // Pulled down by 50, y is -50: s = 1.5 and the shift is -50 / 2.25 * -0.9 - 1 = 19, so the
    // cover grows and moves down with the pull while the blur rises from 0 with the distance.
    const double s = 1 - y / 100;
    coverImageView_->setTransform(
        platform::AffineTransform::makeTranslation(0, (y / s / s) * -0.9 - 1).scale(s, s));
    coverImageView_->setBlur(-y / kBlurDistance);
  } else {
    // The cover moves up by the offset divided by kParallaxDivisor, not by the full offset. The
    // alpha formula gives 0.7 at y = 30 and turns negative past 100, where kMinimumCoverAlpha
    // takes over; the identity transform undoes a zoom left from pulling.
    setTop(*coverView_, -y / kParallaxDivisor);
    coverImageView_->setAlpha(std::max((100 - y) * 0.01, kMinimumCoverAlpha));
    coverImageView_->setTransform(platform::AffineTransform::identity());
  }
}

// Each color is optional in the theme, and a missing one leaves its views as they were. The page
// color is also kept in backgroundColorFromTop_, so that scrollViewDidScroll can give it to the
// backdrop.
void ConnectionProfileViewController::applyTheme(const KTTheme& theme) {
  if (auto c = theme.app_bgd()) {
    view()->setBackgroundColor(*c);
    contentView_->setBackgroundColor(*c);
    notesTable_->setBackgroundColor(*c);
    cardsTable_->setBackgroundColor(*c);
    backgroundColorFromTop_ = *c;
  }
  if (auto c = theme.header_bgd_transparent()) headerView_->setBackgroundColor(*c);
  if (auto c = theme.header_text_main()) headerLabel_->setTextColor(*c);
  if (auto c = theme.header_keyline()) headerKeyline_->setBackgroundColor(*c);
  if (auto c = theme.app_bgd_keyline()) {
    notesDivider_->setBackgroundColor(*c);
    deleteDivider_->setBackgroundColor(*c);
  }
  blurredCoverImageView_->setImage(KTThemeManager::sharedManager().currentGuideBlurredCoverImage());
  backgroundColorFromBottom_ = darkBackgroundView_->backgroundColor();
}

int ConnectionProfileViewController::tableViewNumberOfRowsInSection(platform::TableView& table, int) {
  // Both tables ask this controller, so the callbacks tell them apart by address.
  if (&table == notesTable_.get()) return 1;
  return userConnection_ ? static_cast<int>(userConnection_->cards.size()) : 0;
}

std::shared_ptr<platform::TableViewCell> ConnectionProfileViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& path) {
  if (&table == notesTable_.get()) {
    auto cell = std::dynamic_pointer_cast<ViewNotesTableCell>(table.dequeueReusableCellWithIdentifier(ViewNotesTableCell::kReuseIdentifier));
    if (!cell) cell = ViewNotesTableCell::create();
    cell->layoutCell();
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<ConnectionCardTableCell>(
      table.dequeueReusableCellWithIdentifier(ConnectionCardTableCell::kReuseIdentifier));
  if (!cell) cell = ConnectionCardTableCell::create();
  // A row past the present cards leaves the cell without new content instead of reading beyond the
  // vector.
  if (userConnection_ && path.row < static_cast<int>(userConnection_->cards.size())) {
    cell->layoutWithCard(userConnection_->cards[path.row]);
  }
  return cell;
}

std::optional<double> ConnectionProfileViewController::tableViewHeightForRowAtIndexPath(platform::TableView& table,
                                                                                       const platform::IndexPath& path) {
  if (&table == notesTable_.get()) return kNotesRowHeight;
  if (!userConnection_ || path.row >= static_cast<int>(userConnection_->cards.size())) return 0.0;
  // Uses the table's own width, as cardsHeight does, so that the rows fit the frame layoutView
  // gives the table.
  return ConnectionCardTableCell::heightForUserCard(userConnection_->cards[path.row], table.bounds().size.width);
}

void ConnectionProfileViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  table.deselectRowAtIndexPathAnimated(path, true);
  // Only the notes row leads on; a card's fields have their own buttons.
  if (&table != notesTable_.get() || !userConnection_) return;
  auto editor = NoteViewController::create();
  // The editor changes the same object the profile shows, so the edited note shows on return.
  editor->setUserConnection(userConnection_);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(editor, true);
}

void ConnectionProfileViewController::avatarButtonPressed() {
  if (!userConnection_) return;
  KTFullscreenImageViewPresenter::presentFromViewControllerImageWithURLPlaceholderImageTitleText(
      shared_from_this(), userConnection_->avatarURL, avatarImageView_->image(), userConnection_->name());
}

std::shared_ptr<platform::View> ConnectionProfileViewController::zoomTransitionReferenceView(const platform::ViewController& presented) const {
  // Only the fullscreen picture zooms out of the avatar; other controllers get no reference view.
  return dynamic_cast<const platform::FullscreenImageViewController*>(&presented) ? avatarImageView_ : nullptr;
}

void ConnectionProfileViewController::deleteConnectionButtonPressed() {
  // Kept in a member so that the click handler can recognize its own alert and the destructor can
  // clear the delegate.
  deleteConnectionAlert_ = platform::AlertView::create(
      platform::localizedString("DELETE_CONNECTION_CONFIRM"), platform::localizedString("DELETE_CONNECTION_MSG"),
      std::static_pointer_cast<ConnectionProfileViewController>(shared_from_this()), platform::localizedString("CANCEL"),
      {platform::localizedString("DELETE")});
  deleteConnectionAlert_->show();
}

void ConnectionProfileViewController::alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) {
  // Only index 1, the DELETE button after CANCEL, goes on.
  if (&alert != deleteConnectionAlert_.get() || index != 1 || !userConnection_) return;
  // The delegate is held weakly; if it is gone, nothing is deleted.
  if (auto d = delegate_.lock()) d->deleteConnection(*userConnection_);
}

}  // namespace kestroval
