/*
 * Builds the card-picking overlay, drives its animations and turns taps into answers for the
 * delegate. Inserting the view into a window loads it: the layout is made, the cards are read and
 * all is left transparent until the appearance step slides and fades it in, after a tutorial if
 * one is due. Taps on rows and on empty table space both end in one toggle, which keeps the chosen
 * index, the look of the visible cells and the share button in step. Share and quit fade the
 * overlay out before the delegate hears of them, and the overlay stays in its window until
 * removeFromWindow is called.
 */
#include "people/cards/ShareCardsViewController.h"

#include <nlohmann/json.hpp>

#include "app/screens/KTDevice.h"
#include "data/SQLManager.h"
#include "people/cards/CardTableCell.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/Button.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"
#include "service/KTUserSessionManager.h"
#include "ui/KTOrientationUtilities.h"
#include "ui/KTStringAdditions.h"

namespace kestroval {

namespace {

// Also sizes the space under the add-card button and the strip behind the share button, so a
// change here moves all three together.
constexpr double kShareButtonHeight = 44;
// The add-card button takes this less 16, which is 44, with a margin of 8 above it and 8 below.
constexpr double kAddRowHeight = 60;
constexpr double kQuitSide = 44;
// The shade around the sheet on a tablet, as around any sheet.
constexpr double kShareSheetShadeAlpha = 0.4;

platform::Application& sharedApp() { return platform::Application::sharedApplication(); }

}  // namespace

// The constructor is protected, so make_shared cannot reach it. The object must be owned by a
// shared_ptr from the start, because loadView and most of the actions call shared_from_this.
std::shared_ptr<ShareCardsViewController> ShareCardsViewController::create() {
  return std::shared_ptr<ShareCardsViewController>(new ShareCardsViewController());
}

void ShareCardsViewController::loadView() {
  const platform::Rect screen = platform::Screen::mainScreen().bounds();
  auto overlay = platform::View::create(platform::Rect(0, 0, screen.size.width, screen.size.height));
  setView(overlay);
  // The overlay covers the window; on a tablet it shades the screen around a sheet of a card's size
  // rather than stretching the cards across the whole window.
  const bool sheet = KTDevice::isPad();
  overlay->setBackgroundColor(sheet ? platform::Color(0, 0, 0, kShareSheetShadeAlpha) : platform::Color::clearColor());
  // The overlay is already set as the view here, so panelFrame measures the overlay's own bounds.
  panelView_ = platform::View::create(panelFrame());
  panelView_->setBackgroundColor(platform::Color(0.08, 0.1, 0.12, 0.94));
  panelView_->setClipsToBounds(true);
  // The sheet keeps its size and stays centred because only its margins flex; on a phone the panel
  // stretches with the overlay.
  panelView_->setAutoresizingMask(sheet ? platform::Autoresizing::FlexibleLeftMargin | platform::Autoresizing::FlexibleRightMargin |
                                              platform::Autoresizing::FlexibleTopMargin | platform::Autoresizing::FlexibleBottomMargin
                                        : platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  overlay->addSubview(panelView_);
  const auto& root = panelView_;
  // The buttons belong to this controller, so a strong reference in their handlers would form a
  // cycle and keep the overlay alive for good.
  std::weak_ptr<ShareCardsViewController> weak = std::static_pointer_cast<ShareCardsViewController>(shared_from_this());
  auto onTap = [weak](const std::shared_ptr<platform::Button>& button, void (ShareCardsViewController::*action)()) {
    button->addTargetActionForControlEvents(
        [weak, action](platform::Control&) {
          if (auto self = weak.lock()) ((*self).*action)();
        },
        platform::ControlEvents::TouchUpInside);
  };
  const double w = root->bounds().size.width;
  const double h = root->bounds().size.height;

  cardsTableView_ = platform::TableView::create(root->bounds());
  cardsTableView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  cardsTableView_->setBackgroundColor(platform::Color::clearColor());
  cardsTableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  root->addSubview(cardsTableView_);

  // The footer is 60 + 44 + 20 = 124 high while the add button ends at 8 + 44 = 52. The 72 left
  // over let the button scroll clear of the share button, whose top edge lies 59 above the panel's
  // bottom.
  addCardRow_ = platform::View::create(platform::Rect(0, 0, w, kAddRowHeight + kShareButtonHeight + 20));
  addCardButton_ = platform::Button::create(platform::Rect(10, 8, w - 20, kAddRowHeight - 16));
  addCardButton_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  addCardButton_->layer().setCornerRadius(4);
  addCardButton_->layer().setBorderWidth(1);
  addCardButton_->layer().setBorderColor(platform::Color(1, 1, 1, 0.4));
  onTap(addCardButton_, &ShareCardsViewController::addCardPressed);
  addCardLabel_ = platform::Label::create(addCardButton_->frame());
  addCardLabel_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  addCardLabel_->setTextAlignment(platform::TextAlignment::Center);
  addCardLabel_->setTextColor(platform::Color::whiteColor());
  addCardLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 15));
  addCardLabel_->setBackgroundColor(platform::Color::clearColor());
  // The label has the same frame as the button and goes in first, so the button lies on top and
  // receives the touches.
  addCardRow_->addSubview(addCardLabel_);
  addCardRow_->addSubview(addCardButton_);
  cardsTableView_->setTableFooterView(addCardRow_);

  // Added after the table, so cards scroll beneath this backdrop. The height of 120 is
  // provisional: sizeView replaces it, and that of the text container, once the texts have been
  // measured.
  topGradientImage_ = platform::ImageView::create(platform::Rect(0, 0, w, 120));
  topGradientImage_->setBackgroundColor(platform::Color(0.08, 0.1, 0.12, 0.96));
  topGradientImage_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  root->addSubview(topGradientImage_);
  topContainerView_ = platform::View::create(platform::Rect(0, 0, w, 120));
  topContainerView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  topContainerView_->setUserInteractionEnabled(true);
  shareTitle_ = platform::Label::create();
  shareTitle_->setFont(platform::Font::fontWithName("HelveticaNeue-Bold", 22));
  shareDescription_ = platform::Label::create();
  shareDescription_->setFont(platform::Font::fontWithName("HelveticaNeue-Light", 15));
  for (const auto& label : {shareTitle_, shareDescription_}) {
    label->setNumberOfLines(0);
    label->setTextColor(platform::Color::whiteColor());
    label->setBackgroundColor(platform::Color::clearColor());
    topContainerView_->addSubview(label);
  }
  root->addSubview(topContainerView_);
  // Goes in above the header container, which takes touches itself and spans the full width, so
  // the button would not get its taps if it lay underneath.
  quitButton_ = platform::Button::create(platform::Rect(w - kQuitSide - 2, 0, kQuitSide, kQuitSide));
  quitButton_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  quitButton_->setImageForState(platform::Image::imageNamed("ic_overlay_close"), platform::ControlState::Normal);
  onTap(quitButton_, &ShareCardsViewController::quitButtonPressed);
  root->addSubview(quitButton_);

  bottomGradient_ = platform::View::create(platform::Rect(0, h - kShareButtonHeight - 30, w, kShareButtonHeight + 30));
  bottomGradient_->setBackgroundColor(platform::Color(0.08, 0.1, 0.12, 0.9));
  bottomGradient_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  // Starts invisible like the share button does after renderView; from then on shareButtonVisible
  // changes the two together.
  bottomGradient_->setAlpha(0);
  root->addSubview(bottomGradient_);
  shareButton_ = platform::Button::create(platform::Rect(10, h - kShareButtonHeight - 15, w - 20, kShareButtonHeight));
  shareButton_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  shareButton_->setTitleColorForState(platform::Color::whiteColor(), platform::ControlState::Normal);
  shareButton_->titleLabel()->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 17));
  onTap(shareButton_, &ShareCardsViewController::sharePressed);
  root->addSubview(shareButton_);
}

// The connection has to be set before this call, since loading the view writes the attendee's
// first name into the title and a later setConn does not refresh it. A null window returns before
// the view is touched.
void ShareCardsViewController::showInWindow(const std::shared_ptr<platform::Window>& window) {
  if (!window) return;
  // In the window before it appears: the tutorial of a first appearance goes over that window.
  window->insertSubviewAtIndex(view(), kWindowIndex);
  beginAppearanceTransition(true, false);
  endAppearanceTransition();
}

// Checks isViewLoaded first because asking for the view would otherwise load it just to remove it.
// A second call finds no superview and does nothing, so the appearance calls stay paired.
void ShareCardsViewController::removeFromWindow() {
  if (!isViewLoaded() || !view()->superview()) return;
  beginAppearanceTransition(false, false);
  view()->removeFromSuperview();
  endAppearanceTransition();
}

void ShareCardsViewController::viewDidLoad() {
  ModalViewController::viewDidLoad();
  auto self = std::static_pointer_cast<ShareCardsViewController>(shared_from_this());
  // The notification centre outlives the overlay, so the handlers hold it weakly and do nothing
  // once it is gone.
  std::weak_ptr<ShareCardsViewController> weak = self;
  auto& center = platform::NotificationCenter::defaultCenter();
  auto onRotation = [weak](const platform::Notification&) {
    if (auto s = weak.lock()) s->statusBarFrameOrOrientationChanged();
  };
  orientationObserver_ = center.addObserver(platform::kApplicationDidChangeStatusBarOrientationNotification, nullptr, onRotation);
  willOrientObserver_ = center.addObserver(platform::kApplicationWillChangeStatusBarOrientationNotification, nullptr, onRotation);
  adjustView();

  cardsTableView_->registerClassForCellReuseIdentifier([](const std::string&) { return CardTableCell::create(); },
                                                       CardTableCell::kReuseIdentifier);
  cardsTableView_->setDataSource(self);
  cardsTableView_->setDelegate(self);
  // Any index set before the view loaded is dropped here, because it could not refer to the cards
  // read just below.
  selectedCardIndex_ = -1;
  // User and cards are copied once per loaded view: a card stored later does not show up in this
  // instance. Without a signed-in user the list is empty and only the add-card row remains.
  currentUser_ = KTUserSessionManager::sharedManager().currentUser();
  cardArray_ = currentUser_ ? std::vector<KTUserCard>(SQLManager::sharedSQLManager().getCardsForUser(currentUser_->userID))
                            : std::vector<KTUserCard>();

  // The point is taken in the table's own coordinates, which include the scroll offset, as the row
  // lookup in didTapOnTableViewAt expects.
  tableTap_ = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& tap) {
    auto s = weak.lock();
    if (s) s->didTapOnTableViewAt(tap.locationInView(s->cardsTableView_.get()));
  });
  // Without this the recognizer would swallow the touches and the table would no longer report row
  // selections.
  tableTap_->setCancelsTouchesInView(false);
  cardsTableView_->addGestureRecognizer(tableTap_);

  renderView();
  localize();
  // Must follow renderView, as it uses the title's top of 40 set by sizeView as the button's
  // bottom margin. In a panel 620 high the button lands at 620 - 44 - 40 = 536.
  if (KTDevice::isPad()) {
    rotateAccordingToStatusBarOrientationAndSupportedOrientations();
    platform::Rect button = shareButton_->frame();
    button.origin.y = panelView_->bounds().size.height - button.size.height - shareTitle_->frame().origin.y;
    shareButton_->setFrame(button);
  }
  // Remembered so that disappearWithCompletion brings the bar back only if it was showing before
  // the overlay hid it.
  statusBarWasHidden_ = sharedApp().isStatusBarHidden();
  if (!statusBarWasHidden_) sharedApp().setStatusBarHidden(true, true);
}

// Sets the starting state for slideInAndFadeView: everything transparent, with the title text in
// place before sizeView measures it. Without a connection the name in the title is empty.
void ShareCardsViewController::renderView() {
  shareButton_->setAlpha(0);
  cardsTableView_->setAlpha(0);
  view()->setAlpha(0);
  if (auto image = platform::Image::imageNamed("blue-button-flat")) {
    shareButton_->setBackgroundImageForState(image->stretchableImageWithLeftCapWidthTopCapHeight(14, 14),
                                             platform::ControlState::Normal);
  }
  const std::string firstName = conn_ ? conn_->firstName : std::string();
  shareTitle_->setText(platform::stringWithObjectFormat(platform::localizedString("SHARE_CARD_TEXT_ONE"), {firstName}));
  sizeView();
}

void ShareCardsViewController::localize() {
  addCardLabel_->setText("+  " + platform::localizedString("ADD_CONTACT_CARD"));
  shareButton_->setTitleForState(platform::localizedString("SHARE_CARD"), platform::ControlState::Normal);
  shareDescription_->setText(platform::localizedString("SHARE_CARD_TEXT_TWO"));
}

// Stacks the header texts and makes the table start below them. With a title 27 high and a
// description 18 high, the description starts at 40 + 27 + 10 = 77 and the header ends at 77 + 18
// + 20 = 115. The height limit of 1e6 lets the texts wrap to as many lines as they need.
void ShareCardsViewController::sizeView() {
  const double w = panelView_->bounds().size.width;
  const double titleHeight = ktSizeWithFontConstrainedToSize(shareTitle_->text(), shareTitle_->font(), {w - 40, 1e6}).height;
  shareTitle_->setFrame(platform::Rect(20, 40, w - 40, titleHeight));
  const double descriptionTop = 40 + titleHeight + 10;
  // Measures the localized string rather than the label's text, because viewDidLoad calls localize
  // only after renderView, so the label is still without its text.
  const double descriptionHeight = ktSizeWithFontConstrainedToSize(platform::localizedString("SHARE_CARD_TEXT_TWO"),
                                                                   shareDescription_->font(), {w - 40, 1e6})
                                       .height;
  shareDescription_->setFrame(platform::Rect(20, descriptionTop, w - 40, descriptionHeight));
  const double top = descriptionTop + descriptionHeight + 20;
  platform::EdgeInsets inset = cardsTableView_->contentInset();
  inset.top = top;
  inset.left = 0;
  inset.right = 0;
  cardsTableView_->setContentInset(inset);
  topGradientImage_->setFrame(platform::Rect(0, 0, w, top));
  platform::Rect header = topContainerView_->frame();
  topContainerView_->setFrame(platform::Rect(header.origin.x, header.origin.y, w, top));
  // Scrolls to the very top, where the first card sits right under the header. The inset is set
  // beforehand because scrollViewDidScroll compares the offset with it.
  cardsTableView_->setContentOffset({0, -top});
}

void ShareCardsViewController::adjustView() {
  const platform::Rect screen = platform::Screen::mainScreen().bounds();
  view()->setFrame(platform::Rect(0, 0, screen.size.width, screen.size.height));
  panelView_->setFrame(panelFrame());
}

// Uses the view's bounds once it is loaded and the screen's before that. The overlay must
// therefore have its final size before this is asked.
platform::Rect ShareCardsViewController::panelFrame() {
  const platform::Rect bounds = isViewLoaded() ? view()->bounds() : platform::Screen::mainScreen().bounds();
  if (!KTDevice::isPad()) return bounds;
  return platform::ViewController::frameForPresentation(platform::ModalPresentationStyle::FormSheet, bounds, bounds);
}

void ShareCardsViewController::viewWillAppear(bool animated) {
  ModalViewController::viewWillAppear(animated);
  adjustView();
  slideInAndFadeView();
}

// Runs on each appearance and again when the tutorial closes. The completion runs only when the
// fade does; the tutorial branch returns without it, and the callers here pass none.
void ShareCardsViewController::slideInAndFadeView(std::function<void()> completion) {
  auto& tutorials = KTTutorialManager::sharedManager();
  if (!tutorials.shouldSkipCardTutorial()) {
    // Set before the tutorial opens, so that the call from tutorialWasClosed takes the other
    // branch and shows the cards instead of opening it again.
    tutorials.setShouldSkipCardTutorial(true);
    // The overlay ignores touches while the tutorial is up; the later pass through this method
    // turns them on again.
    view()->setUserInteractionEnabled(false);
    tutorials.showCardTutorialInViewWithDelegate(view(), std::static_pointer_cast<ShareCardsViewController>(shared_from_this()));
    return;
  }
  view()->setUserInteractionEnabled(true);
  std::weak_ptr<ShareCardsViewController> weak = std::static_pointer_cast<ShareCardsViewController>(shared_from_this());
  platform::View::animateWithDuration(
      kFadeDuration,
      [weak] {
        if (auto s = weak.lock()) s->view()->setAlpha(1);
      },
      [completion](bool) {
        if (completion) completion();
      });
  platform::View::animateWithDuration(kFadeDuration, [weak] {
    if (auto s = weak.lock()) s->cardsTableView_->setAlpha(1);
  });
  // The cards come up from below the screen and settle.
  platform::Rect resting = cardsTableView_->frame();
  // The table jumps below the panel without animation and then travels back to its resting frame.
  // The slide takes 0.6 s against 0.2 s for the fade, so the cards are fully opaque while still
  // moving.
  platform::Rect below = resting;
  below.origin.y = panelView_->bounds().size.height;
  cardsTableView_->setFrame(below);
  platform::View::animateWithDuration(kSlideDuration, [weak, resting] {
    if (auto s = weak.lock()) s->cardsTableView_->setFrame(resting);
  });
}

// Only fades: the view stays in the window and the choice is kept. The completion runs whether or
// not the animation finished, so the delegate gets its answer either way.
void ShareCardsViewController::disappearWithCompletion(std::function<void()> completion) {
  std::weak_ptr<ShareCardsViewController> weak = std::static_pointer_cast<ShareCardsViewController>(shared_from_this());
  const bool showStatusBar = !statusBarWasHidden_;
  platform::View::animateWithDuration(
      kDisappearDuration,
      [weak, showStatusBar] {
        if (auto s = weak.lock()) s->view()->setAlpha(0);
        if (showStatusBar) sharedApp().setStatusBarHidden(false, true);
      },
      [completion](bool) {
        if (completion) completion();
      });
}

void ShareCardsViewController::sharePressed() {
  // The chosen index is -1 when nothing is chosen, and it can also be set from outside, so both
  // ends of the range are checked.
  if (selectedCardIndex_ < 0 || selectedCardIndex_ >= static_cast<int>(cardArray_.size()) || !conn_) return;
  std::weak_ptr<ShareCardsViewController> weak = std::static_pointer_cast<ShareCardsViewController>(shared_from_this());
  disappearWithCompletion([weak] {
    auto s = weak.lock();
    // Checked again because the choice may be cleared or changed during the fade; the card handed
    // over is the one chosen when it ends. The connection needs no second check, as setConn can
    // replace it but not empty it.
    if (!s || s->selectedCardIndex_ < 0 || s->selectedCardIndex_ >= static_cast<int>(s->cardArray_.size())) return;
    if (auto d = s->delegate_.lock()) d->shareCardSelectedWithConnection(s->cardArray_[s->selectedCardIndex_], *s->conn_);
  });
}

void ShareCardsViewController::quitButtonPressed() {
  std::weak_ptr<ShareCardsViewController> weak = std::static_pointer_cast<ShareCardsViewController>(shared_from_this());
  disappearWithCompletion([weak] {
    auto s = weak.lock();
    if (auto d = s ? s->delegate_.lock() : nullptr) d->shareCardCancel();
  });
}

// Answers at once, with no fade, and is also what the tutorial's create button calls. Unlike
// sharing it works without a connection and then passes an empty one.
void ShareCardsViewController::addCardPressed() {
  if (auto d = delegate_.lock()) d->shareCardCreateCardWithConnection(conn_.value_or(KTUserConnection()));
}

// The alpha checks turn repeated calls into no-ops: moving the choice from one card to another
// while the button is fully shown starts no new fade.
void ShareCardsViewController::shareButtonVisible(bool visible) {
  std::weak_ptr<ShareCardsViewController> weak = std::static_pointer_cast<ShareCardsViewController>(shared_from_this());
  if (visible && shareButton_->alpha() < 1) {
    platform::View::animateWithDuration(kButtonFadeDuration, [weak] {
      if (auto s = weak.lock()) {
        s->shareButton_->setAlpha(1);
        s->bottomGradient_->setAlpha(1);
      }
    });
  } else if (!visible && shareButton_->alpha() == 1) {
    platform::View::animateWithDuration(kButtonFadeDuration, [weak] {
      if (auto s = weak.lock()) {
        s->shareButton_->setAlpha(0);
        s->bottomGradient_->setAlpha(0);
      }
    });
  }
}

int ShareCardsViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) {
  return static_cast<int>(cardArray_.size());
}

// Measures with the same card and the same user fallback as the cell method, so that a row's
// height fits what is laid out in it. A row outside the list gets the standard height.
std::optional<double> ShareCardsViewController::tableViewHeightForRowAtIndexPath(platform::TableView& table,
                                                                               const platform::IndexPath& path) {
  if (path.row < 0 || path.row >= static_cast<int>(cardArray_.size())) return CardTableCell::kContentHeight;
  return CardTableCell::contentHeightForCardOfUserInRowWidth(cardArray_[path.row], currentUser_.value_or(KTUser()),
                                                             table.bounds().size.width);
}

std::shared_ptr<platform::TableViewCell> ShareCardsViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<CardTableCell>(table.dequeueReusableCellWithIdentifier(CardTableCell::kReuseIdentifier));
  if (!cell) cell = CardTableCell::create();
  // Cards can only be picked here, so the cell's editing and deleting controls are switched off,
  // on reused cells as well.
  cell->editButton()->setHidden(true);
  cell->setSlideToDeleteEnabled(false);
  if (path.row < static_cast<int>(cardArray_.size())) {
    cell->layoutCellWithCardWithUser(cardArray_[path.row], currentUser_.value_or(KTUser()));
  }
  // Set both ways because a reused cell may still be dimmed. With row 2 chosen, row 5 scrolls in
  // dimmed and row 2 does not; with nothing chosen, no row is dimmed. There is no animation, as
  // the cell is only just coming into view.
  cell->setDimShouldAnimate(selectedCardIndex_ >= 0 && selectedCardIndex_ != path.row, false);
  cell->setNeedsDisplay();
  return cell;
}

// Gives null for a row that is scrolled out of sight, so callers must check the result.
std::shared_ptr<CardTableCell> ShareCardsViewController::visibleCell(int row) const {
  return std::dynamic_pointer_cast<CardTableCell>(cardsTableView_->cellForRowAtIndexPath({0, row}));
}

void ShareCardsViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  // The table's own selection is dropped at once; the choice lives in selectedCardIndex_ and shows
  // as dimming and glow.
  table.deselectRowAtIndexPathAnimated(path, true);
  chooseRow(path.row);
}

// Toggles the choice. With four cards, choosing 1 makes it glow and dims 0, 2 and 3; choosing 3
// moves the glow there; choosing 3 again sets the index to -1, clears every visible cell and hides
// the share button. Only visible cells are updated, and rows that scroll in later get their
// dimming from the cell method.
void ShareCardsViewController::chooseRow(int row) {
  if (row == selectedCardIndex_) {
    selectedCardIndex_ = -1;
    for (const auto& cell : cardsTableView_->visibleCells()) {
      if (auto card = std::dynamic_pointer_cast<CardTableCell>(cell)) {
        card->setDimShouldAnimate(false, true);
        card->setGlow(false);
      }
    }
    shareButtonVisible(false);
    return;
  }
  selectedCardIndex_ = row;
  for (const auto& path : cardsTableView_->indexPathsForVisibleRows()) {
    auto card = visibleCell(path.row);
    if (!card) continue;
    const bool chosen = path.row == row;
    card->setDimShouldAnimate(!chosen, true);
    card->setGlow(chosen);
  }
  shareButtonVisible(true);
}

// The recognizer reports taps on rows too. Those are left to the table's selection callback, since
// handling them here as well would toggle the choice twice.
void ShareCardsViewController::didTapOnTableViewAt(platform::Point point) {
  if (selectedCardIndex_ < 0) return;
  if (cardsTableView_->indexPathForRowAtPoint(point)) return;
  // Passing the row already chosen takes the clearing branch of chooseRow.
  chooseRow(selectedCardIndex_);
}

// Moves the header texts with the cards but never below their resting place. With a top inset of
// 115, an offset of -85 gives 85 - 115 = -30, so the texts move up by 30; pulling down to -145
// leaves them at 0. The backdrop image stays where it is.
void ShareCardsViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  const double pushed = -scrollView.contentOffset().y;
  const double top = cardsTableView_->contentInset().top;
  platform::Rect header = topContainerView_->frame();
  header.origin.y = pushed < top ? -scrollView.contentOffset().y - top : 0;
  topContainerView_->setFrame(header);
}

void ShareCardsViewController::statusBarFrameOrOrientationChanged() { rotateAccordingToStatusBarOrientationAndSupportedOrientations(); }

void ShareCardsViewController::rotateAccordingToStatusBarOrientationAndSupportedOrientations() {
  const double angle = KTOrientationUtilities::UIInterfaceOrientationAngleOfOrientation(sharedApp().statusBarOrientation());
  auto window = view()->window();
  // When viewDidLoad calls this the view is not in a window yet, so the screen's bounds stand in.
  const platform::Rect bounds = window ? window->bounds() : platform::Screen::mainScreen().bounds();
  setIfNotEqualTransformFrame(platform::AffineTransform::makeRotation(angle),
                              platform::Rect(0, 0, bounds.size.width, bounds.size.height));
}

void ShareCardsViewController::setIfNotEqualTransformFrame(const platform::AffineTransform& transform, const platform::Rect& frame) {
  if (!(view()->transform() == transform)) view()->setTransform(transform);
  if (!(view()->frame() == frame)) view()->setFrame(frame);
  // Comes last because panelFrame reads the view's bounds, which the new transform and frame may
  // just have changed.
  if (panelView_ && !(panelView_->frame() == panelFrame())) panelView_->setFrame(panelFrame());
}

void ShareCardsViewController::didReceiveMemoryWarning() {
  orientationObserver_.reset();
  willOrientObserver_.reset();
}

}  // namespace kestroval
