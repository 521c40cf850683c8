/*
 * Shows the user's contact cards as a list kept in cardArray_, a copy of what the local store
 * holds for currentUserID_. It is read when the screen loads and appears, after a refresh is
 * answered, and after a delete that fails outside a refresh; the table's rows, heights and edit
 * button tags all index into it. Tapping a row, its edit button or the add button pushes the
 * editor, while a swipe opens a row's menu for deleting. Pulling down asks the user store for
 * fresh data, with refreshTurn_ and isLoading_ keeping late answers and failed deletes from
 * disturbing a refresh in progress.
 */
#include "people/cards/CardsListViewController.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "accounts/AccountScreenSupport.h"
#include "data/KTUser.h"
#include "data/SQLManager.h"
#include "people/cards/EditCardViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "service/KTServiceClient.h"
#include "service/KTUserActions.h"
#include "service/KTUserSessionManager.h"
#include "service/KTUserStore.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

constexpr double kInitialPull = -60;

// The ID alone decides, so a copy of a card still matches after its other fields have changed.
bool sameCard(const KTUserCard& a, const KTUserCard& b) { return a.cardID == b.cardID; }

}  // namespace

std::shared_ptr<CardsListViewController> CardsListViewController::create() {
  return std::shared_ptr<CardsListViewController>(new CardsListViewController());
}

void CardsListViewController::loadView() {
  const platform::Size size = accountContentSize();
  const double width = size.width;
  auto root = platform::View::create(platform::Rect(0, 0, width, size.height));
  root->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  setView(root);
  auto self = std::static_pointer_cast<CardsListViewController>(shared_from_this());
  // The add button's action captures this weak pointer: the screen owns the button through its
  // views, so a strong one would keep both alive for good.
  std::weak_ptr<CardsListViewController> weak = self;

  cardsTableView_ = platform::TableView::create(platform::Rect(0, kHeaderHeight, width, size.height - kHeaderHeight - kFooterHeight));
  cardsTableView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  cardsTableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  cardsTableView_->setBackgroundColor(platform::Color::clearColor());
  root->addSubview(cardsTableView_);

  headerView_ = platform::View::create(platform::Rect(0, 0, width, kHeaderHeight));
  headerView_->setClipsToBounds(true);
  headerView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  blurredCover_ = platform::ImageView::create(headerView_->bounds());
  blurredCover_->setContentMode(platform::ContentMode::ScaleAspectFill);
  themeHeaderBgd_ = platform::ImageView::create(headerView_->bounds());
  themeHeaderKeyline_ = platform::View::create(platform::Rect(0, kHeaderHeight - 1, width, 1));
  themeHeaderLabel_ = platform::Label::create(platform::Rect(12, 0, width - 24, kHeaderHeight));
  themeHeaderLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 14));
  themeHeaderLabel_->setBackgroundColor(platform::Color::clearColor());
  themeHeaderLabel_->setShadowOffset({0, 1});
  // The order here is the stacking order: the cover lies at the back, then the theme's tint, the
  // keyline, and the label in front.
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{blurredCover_, themeHeaderBgd_,
                                                                                themeHeaderKeyline_, themeHeaderLabel_}) {
    view->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
    headerView_->addSubview(view);
  }
  root->addSubview(headerView_);

  auto footer = platform::View::create(platform::Rect(0, size.height - kFooterHeight, width, kFooterHeight));
  footer->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  addContactCardButton_ = platform::Button::create(platform::Rect(10, 10, width - 20, kFooterHeight - 20));
  addContactCardButton_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  addContactCardButton_->setTitleColorForState(platform::Color::whiteColor(), platform::ControlState::Normal);
  addContactCardButton_->titleLabel()->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 16));
  addContactCardButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto s = weak.lock()) s->addNewCard();
      },
      platform::ControlEvents::TouchUpInside);
  footer->addSubview(addContactCardButton_);
  root->addSubview(footer);

  // The button says what it does: the add label keeps the same text (and the theme's colour) but stays out
  // of sight behind it, so that "Add contact card" shows once and not again under the cards.
  addContactCardLabel_ = platform::Label::create(addContactCardButton_->frame());
  addContactCardLabel_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  addContactCardLabel_->setTextAlignment(platform::TextAlignment::Center);
  addContactCardLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", 14));
  addContactCardLabel_->setBackgroundColor(platform::Color::clearColor());
  addContactCardLabel_->setHidden(true);
  footer->insertSubviewBelowSubview(addContactCardLabel_, addContactCardButton_);
}

void CardsListViewController::viewDidLoad() {
  ModalViewController::viewDidLoad();
  auto self = std::static_pointer_cast<CardsListViewController>(shared_from_this());
  cardsTableView_->registerClassForCellReuseIdentifier([](const std::string&) { return CardTableCell::create(); },
                                                       CardTableCell::kReuseIdentifier);
  cardsTableView_->setDataSource(self);
  cardsTableView_->setDelegate(self);
  auto user = KTUserSessionManager::sharedManager().currentUser();
  currentUserID_ = user ? user->userID : std::string();
  readStoredCards();

  setTitle(platform::localizedString("MY_CONTACT_CARDS"));
  themeHeaderLabel_->setText(platform::localizedString("ADD_EDIT_CARDS"));
  addContactCardButton_->setTitleForState(platform::localizedString("ADD_CONTACT_CARD"), platform::ControlState::Normal);
  addContactCardLabel_->setText(platform::localizedString("ADD_CONTACT_CARD"));
  setStretchableBackground(*addContactCardButton_, "blue-button-flat", 14, 14);

  const platform::Rect table = cardsTableView_->bounds();
  // The header is as tall as the table and ends at y = 0, where the rows begin, so it stays out of
  // sight until the list is pulled down. For a table 400 high it spans -400 to 0.
  refreshCardsView_ = platform::PullToRefreshHeader::create(platform::Rect(0, -table.size.height, view()->bounds().size.width, table.size.height));
  refreshCardsView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  refreshCardsView_->setDelegate(self);
  cardsTableView_->addSubview(refreshCardsView_);
  refreshCardsView_->refreshLastUpdatedDate();
  refreshCardsView_->setState(platform::PullRefreshState::Loading);
  cardsTableView_->setContentOffset({0, kInitialPull});
  cardsTableView_->setScrollsToTop(true);
  cardsTableView_->setDelaysContentTouches(false);
  // The header only shows how the list refreshes; nothing is fetched on opening.
  isLoading_ = false;
  refreshCardsView_->finishRefreshing(*cardsTableView_);
}

// A colour the theme does not give leaves the view's present one in place. themeHeaderBgd_ lies
// over blurredCover_, so a see-through colour there tints the cover.
void CardsListViewController::applyTheme(const KTTheme& theme) {
  if (auto c = theme.app_bgd()) view()->setBackgroundColor(*c);
  if (auto c = theme.header_bgd_transparent()) themeHeaderBgd_->setBackgroundColor(*c);
  if (auto c = theme.header_keyline()) themeHeaderKeyline_->setBackgroundColor(*c);
  if (auto c = theme.header_text_main()) themeHeaderLabel_->setTextColor(*c);
  if (auto c = theme.header_text_shadow()) themeHeaderLabel_->setShadowColor(*c);
  blurredCover_->setImage(KTThemeManager::sharedManager().currentGuideBlurredCoverImage());
  if (auto c = theme.text_sub1()) addContactCardLabel_->setTextColor(*c);
}

void CardsListViewController::viewWillAppear(bool animated) {
  ModalViewController::viewWillAppear(animated);
  // The editor is pushed over this screen, so on return the store may hold other cards than
  // cardArray_. They are read before reloadData, which takes its rows from the array.
  readStoredCards();
  cardsTableView_->reloadData();
  auto& tutorials = KTTutorialManager::sharedManager();
  if (!tutorials.shouldSkipCardTutorial()) {
    // The flag is set before the tutorial opens, so that appearing again while it is up does not
    // start a second one.
    tutorials.setShouldSkipCardTutorial(true);
    tutorials.showCardTutorialInViewWithDelegate(view(), std::static_pointer_cast<CardsListViewController>(shared_from_this()));
  }
}

void CardsListViewController::readStoredCards() {
  cardArray_ = SQLManager::sharedSQLManager().getCardsForUser(currentUserID_);
}

int CardsListViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) {
  return static_cast<int>(cardArray_.size());
}

std::shared_ptr<platform::TableViewCell> CardsListViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<CardTableCell>(table.dequeueReusableCellWithIdentifier(CardTableCell::kReuseIdentifier));
  if (!cell) cell = CardTableCell::create();
  platform::Rect content = cell->contentView()->frame();
  content.size.height = rowHeightAt(table, path);
  cell->contentView()->setFrame(content);

  auto button = cell->editButton();
  // A row made again for the screen gets the screen as its one edit target.
  if (button->allControlEvents() == 0) {
    std::weak_ptr<CardsListViewController> weak = std::static_pointer_cast<CardsListViewController>(shared_from_this());
    // The action is stored in the button itself, so holding the button strongly here would make it
    // keep itself alive.
    std::weak_ptr<platform::Button> sender = button;
    button->addTargetActionForControlEvents(
        [weak, sender](platform::Control&) {
          auto self = weak.lock();
          auto pressed = sender.lock();
          if (self && pressed) self->editButtonPressed(pressed->tag());
        },
        platform::ControlEvents::TouchUpInside);
  }
  // The tag carries the row to editButtonPressed. It is read at the moment of the press, so a
  // reused cell needs a new tag but not a new action.
  button->setTag(path.row);
  auto user = KTUserSessionManager::sharedManager().currentUser();
  if (path.row < static_cast<int>(cardArray_.size())) {
    cell->layoutCellWithCardWithUser(cardArray_[path.row], user.value_or(KTUser()));
  }
  auto self = std::static_pointer_cast<CardsListViewController>(shared_from_this());
  cell->setDelegate(std::static_pointer_cast<ContextMenuTableViewCellDelegate>(self));
  cell->setCardTableCellDelegate(std::static_pointer_cast<CardTableCellDelegate>(self));
  return cell;
}

double CardsListViewController::rowHeightAt(const platform::TableView& table, const platform::IndexPath& path) const {
  // A row outside the list gets the fixed height instead of a read past the array's end. Without a
  // current user a blank one is measured, the same one that tableViewCellForRowAtIndexPath draws.
  if (path.row < 0 || path.row >= static_cast<int>(cardArray_.size())) return kRowHeight;
  const auto user = KTUserSessionManager::sharedManager().currentUser();
  return CardTableCell::contentHeightForCardOfUserInRowWidth(cardArray_[path.row], user.value_or(KTUser()),
                                                             table.bounds().size.width);
}

void CardsListViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  table.deselectRowAtIndexPathAnimated(path, true);
  auto cell = std::dynamic_pointer_cast<CardTableCell>(table.cellForRowAtIndexPath(path));
  if (cell && cell->isMenuShown()) return;
  if (path.row < static_cast<int>(cardArray_.size())) pushEditor(cardArray_[path.row]);
}

void CardsListViewController::editButtonPressed(int tag) {
  if (tag < 0 || tag >= static_cast<int>(cardArray_.size())) return;
  cardToEdit_ = cardArray_[tag];
  pushEditor(cardToEdit_);
}

void CardsListViewController::addNewCard() { pushEditor(std::nullopt); }

void CardsListViewController::pushEditor(std::optional<KTUserCard> card) {
  auto editor = EditCardViewController::create();
  editor->setEditCard(std::move(card));
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(editor, true);
}

// Closes the row opened before when another one opens. cardExpanded_ is weak, so it does not keep
// a released cell alive.
void CardsListViewController::contextMenuCellWillShowMenu(ContextMenuTableViewCell& cell) {
  auto shown = std::static_pointer_cast<CardTableCell>(cell.shared_from_this());
  auto previous = cardExpanded_.lock();
  if (previous && previous != shown) previous->setMenuViewHiddenAnimatedCompletionHandler(true, true);
  cardExpanded_ = shown;
}

void CardsListViewController::contextMenuCellDidHideMenu(ContextMenuTableViewCell& cell) {
  // The closing of the former row may be reported after another row has taken its place in
  // cardExpanded_; the comparison keeps that report from clearing the newer row.
  if (cardExpanded_.lock().get() == &cell) cardExpanded_.reset();
}

void CardsListViewController::deletePressedOnCard(CardTableCell& cell) {
  cell.setMenuViewHiddenAnimatedCompletionHandler(true, true);
  // The table is asked for the row at the moment of the press, since deletions above may have
  // moved the cell. Without a path nothing is deleted.
  auto path = cardsTableView_->indexPathForCell(cell);
  if (!path || path->row >= static_cast<int>(cardArray_.size())) return;
  deleteCardAtIndexPath(cardArray_[path->row], *path);
}

// Drops the row without waiting for the service: the request is started, then array, table and
// tags are updated in this order. Success needs nothing more; a failure reads the store again,
// which may bring the card back.
void CardsListViewController::deleteCardAtIndexPath(const KTUserCard& card, const platform::IndexPath& path) {
  std::weak_ptr<CardsListViewController> weak = std::static_pointer_cast<CardsListViewController>(shared_from_this());
  // card may refer to an element of cardArray_, as it does when deletePressedOnCard calls, and the
  // erase below would leave it naming another card or a place past the end. The copy is not
  // touched by that.
  const KTUserCard deleted = card;
  KTUserActions::sharedActions().deleteCardCompletion(deleted, [weak](const platform::Value&, const platform::Error* error) {
    auto self = weak.lock();
    // During a refresh the failure is left alone here, because refreshAnswered reads the store and
    // reloads the table itself.
    if (!self || !error || self->isLoading_) return;
    // The store now holds the failure's outcome: shown again, or gone for good.
    self->readStoredCards();
    platform::dispatchMain([weak] {
      if (auto s = weak.lock()) s->cardsTableView_->reloadData();
    });
  });
  // The array shrinks before the table does, since tableViewNumberOfRowsInSection reports its
  // size: after one of 4 cards is removed, the table must find 3 rows.
  cardArray_.erase(std::remove_if(cardArray_.begin(), cardArray_.end(), [&](const KTUserCard& c) { return sameCard(c, deleted); }),
                   cardArray_.end());
  cardsTableView_->deleteRowsAtIndexPathsWithRowAnimation({path}, platform::TableViewRowAnimation::Fade);
  updateEditButtonTags();
}

// Rows below a deleted one move up but keep their old tags. With rows 0 to 3 and row 1 deleted,
// the cell tagged 2 now stands at row 1, and without a new tag its button would open the card
// after it. Rows without a cell are skipped; they get their tag when
// tableViewCellForRowAtIndexPath prepares one.
void CardsListViewController::updateEditButtonTags() {
  for (int section = 0; section < cardsTableView_->numberOfSections(); ++section) {
    for (int row = 0; row < cardsTableView_->numberOfRowsInSection(section); ++row) {
      auto cell = std::dynamic_pointer_cast<CardTableCell>(cardsTableView_->cellForRowAtIndexPath({section, row}));
      if (cell) cell->editButton()->setTag(row);
    }
  }
}

void CardsListViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  // viewDidLoad sets the table's delegate before it makes this header, so a scroll may be reported
  // while the pointer is still null.
  if (refreshCardsView_) refreshCardsView_->scrollViewDidScroll(scrollView);
}

void CardsListViewController::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool) {
  if (refreshCardsView_) refreshCardsView_->scrollViewDidEndDragging(scrollView);
}

std::optional<platform::Date> CardsListViewController::pullToRefreshHeaderDataSourceLastUpdated(platform::PullToRefreshHeader&) {
  return platform::Date(platform::Clock::currentTime());
}

void CardsListViewController::pullToRefreshHeaderDidTriggerRefresh(platform::PullToRefreshHeader& header) {
  // Loading is set before reloadCards, which offline ends the refresh within the same call; the
  // other way round the header would be left in the loading state.
  header.setState(platform::PullRefreshState::Loading);
  reloadCards();
}

void CardsListViewController::reloadCards() {
  isLoading_ = true;
  // An answer counts only while its number is the latest: if turn 2 starts before turn 1 is
  // answered, the answer to turn 1 is dropped. The number rises before the network check, so an
  // offline pull also drops answers still under way.
  const unsigned turn = ++refreshTurn_;
  // Offline the store gives only its stored answer, which this list ignores: the refresh ends here.
  if (!KTServiceClient::sharedClient().isNetworkReachable()) {
    finishLoading();
    KTUserActions::sharedActions().showNetworkAlert();
    return;
  }
  std::weak_ptr<CardsListViewController> weak = std::static_pointer_cast<CardsListViewController>(shared_from_this());
  KTUserStore::sharedStore().getCurrentUserWithCompletion([weak, turn](const platform::Value& result, const platform::Error* error) {
    auto self = weak.lock();
    if (!self || turn != self->refreshTurn_) return;
    // An answer marked as cached is the stored one, so loading goes on until another answer comes.
    // is_object is tested first because looking up a key in a JSON value of another kind throws.
    // An error is not filtered out, since it has to end the loading state too.
    if (result.is_object() && result.value("cached", false)) return;
    (void)error;
    self->refreshAnswered();
  });
}

void CardsListViewController::refreshAnswered() {
  // The store took the service's cards beside the ones still waiting to be uploaded (a reply never names
  // those), so the list shows the store's cards, fresh or, after a failure, unchanged.
  readStoredCards();
  std::weak_ptr<CardsListViewController> weak = std::static_pointer_cast<CardsListViewController>(shared_from_this());
  platform::dispatchMain([weak] {
    if (auto s = weak.lock()) s->cardsTableView_->reloadData();
  });
  finishLoading();
}

// Both ways out of a refresh, offline and answered, end here. Clearing isLoading_ lets a failed
// delete reload the list again.
void CardsListViewController::finishLoading() {
  isLoading_ = false;
  if (refreshCardsView_) refreshCardsView_->finishRefreshing(*cardsTableView_);
}

}  // namespace kestroval
