/*
 * Shows the current guide's to-do list and carries out adding, ticking, retitling, reordering and
 * clearing of its items. reloadData reads the list from the store into taskCache_; the table
 * callbacks and row actions find their item there by row number, so cache and table have to stay
 * in step. The creation sheet and the rows report back through delegate methods, which save the
 * item, ask for an upward sync and, where the rows must change, reload. Changed tasks, a finished
 * downward sync or a logout reload the list through notifications.
 */
#include "notes/todo/TaskViewController.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/KTAppManager.h"
#include "app/routing/KTURL.h"
#include "app/routing/KTURLManager.h"
#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTScreenShell.h"
#include "data/Guide.h"
#include "data/KTTodoList.h"
#include "data/OVTaskManager.h"
#include "data/SQLManager.h"
#include "notes/todo/TaskCreationViewController.h"
#include "notes/todo/TaskTableCell.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "service/KTSyncManager.h"
#include "service/KTUserSessionManager.h"
#include "ui/HeldPersonalData.h"
#include "ui/KTFooterButton.h"
#include "ui/KTObjectLink.h"
#include "ui/KTTheme.h"

namespace kestroval {

namespace {

using platform::Rect;

constexpr double kKeylineHeight = 1;
constexpr double kShadowHeight = 3;

std::shared_ptr<platform::Button> headerTabButton(Rect frame) {
  auto button = platform::Button::create(frame);
  button->titleLabel()->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 14));
  return button;
}

std::shared_ptr<platform::Label> emptyListLabel(Rect frame, const platform::Font& font) {
  auto label = platform::Label::create(frame);
  label->setFont(font);
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setNumberOfLines(0);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  return label;
}

// The image stretches just past a cap of 14 points on the left and 10 at the top, so its corners
// keep their shape at the button's size. A missing image leaves that state as it was.
void setButtonImages(platform::Button& button, const char* normal, const char* highlighted) {
  for (auto [name, state] : {std::pair{normal, platform::ControlState::Normal},
                             std::pair{highlighted, platform::ControlState::Highlighted}}) {
    if (auto image = platform::Image::imageNamed(name))
      button.setBackgroundImageForState(image->stretchableImageWithLeftCapWidthTopCapHeight(14, 10), state);
  }
}

}  // namespace

// The observer is given a plain this because no shared pointer to the screen exists during
// construction, so it must not outlive the screen. It can fire before the view is loaded, which
// reloadData allows for.
TaskViewController::TaskViewController() {
  // Delivered on the posting thread: the legacy store changes on the main thread only.
  observers_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
      TasksChangedNotification, nullptr, [this](const platform::Notification&) { reloadData(); }));
}

// The observers go first, while the members that reloadData touches still exist.
TaskViewController::~TaskViewController() { observers_.clear(); }

std::shared_ptr<TaskViewController> TaskViewController::self() {
  return std::static_pointer_cast<TaskViewController>(shared_from_this());
}

void TaskViewController::setupWithParameters(const KTParameters& parameters) {
  setTitle("To-do");
  ModularViewController::setupWithParameters(parameters);
}

// Stacks header bar, list and add bar from the top down, the list taking the height the bars
// leave. The masks let the list absorb changes of height while the add bar keeps to the bottom
// edge. viewDidLoad and applyTheme need these views.
void TaskViewController::loadView() {
  const Rect bounds = platform::Screen::mainScreen().bounds();
  auto root = platform::View::create(Rect(0, 0, bounds.size.width, bounds.size.height - 64));
  const double width = root->bounds().size.width;
  const double height = root->bounds().size.height;
  using platform::Autoresizing::FlexibleWidth;
  using platform::Autoresizing::FlexibleHeight;
  using platform::Autoresizing::FlexibleTopMargin;

  tabBarView_ = platform::View::create(Rect(0, 0, width, kHeaderBarHeight));
  tabBarView_->setAutoresizingMask(FlexibleWidth);
  headerBgd_ = platform::ImageView::create(tabBarView_->bounds());
  headerBgd_->setAutoresizingMask(FlexibleWidth);
  clearCompletedButton_ = headerTabButton(Rect(8, 7, width / 2 - 8, kHeaderBarHeight - 14));
  editButton_ = headerTabButton(Rect(width / 2, 7, width / 2 - 8, kHeaderBarHeight - 14));
  // Each keeps its half of the header whatever width the screen is given.
  clearCompletedButton_->setAutoresizingMask(FlexibleWidth | platform::Autoresizing::FlexibleRightMargin);
  editButton_->setAutoresizingMask(FlexibleWidth | platform::Autoresizing::FlexibleLeftMargin);
  headerKeyline_ = platform::View::create(Rect(0, kHeaderBarHeight - kKeylineHeight, width, kKeylineHeight));
  headerKeyline_->setAutoresizingMask(FlexibleWidth);
  // The shadow lies below the header's frame, so it is added to the root view and has to be hidden
  // separately from the header.
  headerShadow_ = platform::View::create(Rect(0, kHeaderBarHeight, width, kShadowHeight));
  headerShadow_->setAutoresizingMask(FlexibleWidth);
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{headerBgd_, clearCompletedButton_, editButton_, headerKeyline_})
    tabBarView_->addSubview(view);

  const Rect listFrame(0, kHeaderBarHeight, width, height - kHeaderBarHeight - kAddBarHeight);
  tableView_ = platform::TableView::create(listFrame);
  tableView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  // Tapping a row while editing opens its title sheet, which needs selection to stay on in that
  // mode.
  tableView_->setAllowsSelectionDuringEditing(true);
  // The empty view shows only while the header is hidden, so it takes the header's place too: no blank
  // band is left where the header was.
  noTasksView_ = platform::View::create(Rect(0, 0, width, listFrame.maxY()));
  noTasksView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  noTodoLabel_ = emptyListLabel(Rect(20, 60, width - 40, kNoTodosTitleHeight), platform::Font::fontWithName("HelveticaNeue-Medium", 20));
  addSomeBelowLabel_ = emptyListLabel(Rect(20, 112, width - 40, 40), platform::Font::fontWithName("HelveticaNeue-Light", 15));
  noTasksView_->addSubview(noTodoLabel_);
  noTasksView_->addSubview(addSomeBelowLabel_);

  addNewView_ = platform::View::create(Rect(0, height - kAddBarHeight, width, kAddBarHeight));
  addNewView_->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
  addTaskButton_ = KTFooterButton::create(Rect(10, 8, width - 20, kAddBarHeight - 16));
  addTaskButton_->setAutoresizingMask(FlexibleWidth);
  addNewView_->addSubview(addTaskButton_);

  for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{tableView_, noTasksView_, addNewView_, tabBarView_, headerShadow_})
    root->addSubview(view);
  setView(root);

  // The screen owns the buttons, so their actions hold it weakly; a strong pointer would form a
  // cycle and neither would be freed.
  std::weak_ptr<TaskViewController> weak = self();
  auto on = [weak](void (TaskViewController::*action)()) {
    return [weak, action](platform::Control&) {
      if (auto screen = weak.lock()) ((*screen).*action)();
    };
  };
  editButton_->addTargetActionForControlEvents(on(&TaskViewController::editTasks), platform::ControlEvents::TouchUpInside);
  clearCompletedButton_->addTargetActionForControlEvents(on(&TaskViewController::clearCompletedTasksButtonPressed),
                                                         platform::ControlEvents::TouchUpInside);
  addTaskButton_->addTargetActionForControlEvents(on(&TaskViewController::addNewTaskButtonPressed),
                                                  platform::ControlEvents::TouchUpInside);
  tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self()));
  tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self()));
}

// The downward sync does not hold up the screen's first content: reloadData shows what the store
// already has, and the success notification observed below reloads the list after the sync.
void TaskViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  if (auto sync = KTAppManager::sharedManager().todoSyncManager()) sync->syncDown();
  configureContextMenu();
  localize();
  setUpButtons();
  reloadData();
  std::weak_ptr<TaskViewController> weak = self();
  auto reload = [weak](const platform::Notification&) {
    if (auto screen = weak.lock()) screen->reloadData();
  };
  auto& center = platform::NotificationCenter::defaultCenter();
  observers_.push_back(center.addObserver(std::string(kKTSyncDownSuccess) + "-" + kKTSyncTodoIdentifier, nullptr, reload));
  observers_.push_back(center.addObserver(kKTUserLoggedOutNotification, nullptr, reload));
}

void TaskViewController::localize() {
  noTodoLabel_->setText(platform::localizedString("NO_TO_DO_ITEMS"));
  clearCompletedButton_->setTitleForState(platform::localizedString("TODO_CLEAR_COMPLETED"), platform::ControlState::Normal);
  clearCompletedButton_->setTitleForState(platform::localizedString("TODO_CLEAR_COMPLETED"),
                                          platform::ControlState::Highlighted);
  addTaskButton_->setTitleForState(platform::localizedString("ADD_NEW"), platform::ControlState::Normal);
  editButton_->setTitleForState(platform::localizedString("EDIT"), platform::ControlState::Normal);
  addSomeBelowLabel_->setText(platform::localizedString("ADD_SOME_BELOW"));
}

void TaskViewController::setUpButtons() {
  setButtonImages(*editButton_, "header-tab-bgd-right", "header-tab-bgd-right-highlight");
  setButtonImages(*clearCompletedButton_, "header-tab-bgd-left", "header-tab-bgd-left-highlight");
}

void TaskViewController::applyTheme(const KTTheme& theme) {
  auto colour = [&](KTTheme::ColorName name, auto&& apply) {
    if (auto c = theme.color(name)) apply(*c);
  };
  for (const auto& button : {editButton_, clearCompletedButton_}) {
    colour(KTTheme::ColorName::header_text_shadow, [&](const platform::Color& c) {
      button->setTitleShadowColorForState(c, platform::ControlState::Normal);
      button->setTitleShadowColorForState(c, platform::ControlState::Highlighted);
    });
    colour(KTTheme::ColorName::header_text_main,
           [&](const platform::Color& c) { button->setTitleColorForState(c, platform::ControlState::Normal); });
    colour(KTTheme::ColorName::base_light_gray,
           [&](const platform::Color& c) { button->setTitleColorForState(c, platform::ControlState::Highlighted); });
  }
  colour(KTTheme::ColorName::header_keyline, [&](const platform::Color& c) { headerShadow_->setBackgroundColor(c); });
  colour(KTTheme::ColorName::header_bgd_transparent, [&](const platform::Color& c) { headerBgd_->setBackgroundColor(c); });
  colour(KTTheme::ColorName::app_bgd, [&](const platform::Color& c) {
    view()->setBackgroundColor(c);
    tableView_->setBackgroundColor(c);
  });
  // The add bar on the bar colour under the content; its button's light title on the theme's own colour.
  colour(KTTheme::ColorName::underbar_bgd, [&](const platform::Color& c) { addNewView_->setBackgroundColor(c); });
  colour(KTTheme::ColorName::base, [&](const platform::Color& c) { addTaskButton_->setBackgroundColor(c); });
  colour(KTTheme::ColorName::text_main, [&](const platform::Color& c) { noTodoLabel_->setTextColor(c); });
  colour(KTTheme::ColorName::text_sub1, [&](const platform::Color& c) { addSomeBelowLabel_->setTextColor(c); });
}

void TaskViewController::configureContextMenu() {
  ModularViewController::configureContextMenu();
  auto drawer = KTScreenShell::drawer();
  if (!drawer) return;
  std::weak_ptr<TaskViewController> weak = self();
  // The menu rows call the same methods as the buttons on the screen. They hold the screen weakly
  // and do nothing once it is gone.
  auto row = [&](const char* title, const char* icon, void (TaskViewController::*action)()) {
    return KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
        platform::localizedString(title), std::nullopt, std::nullopt, platform::Image::imageNamed(icon), weak,
        [weak, action](KTObjectLink&) {
          if (auto screen = weak.lock()) ((*screen).*action)();
        });
  };
  drawer->addShareMenuItemMenuTitleMenuItems(
      nullptr, platform::localizedString("TASKS"),
      std::vector<std::shared_ptr<KTObjectLink>>{row("NEW_TODO", "add", &TaskViewController::addNewTaskButtonPressed),
                                                 row("CLEAR_COMPLETED", "cancel",
                                                     &TaskViewController::clearCompletedTasksButtonPressed)});
}

// The cache is refilled before the table reloads, because the table callbacks count and look up
// rows in it. Without a guide or a stored list it becomes empty. The table is null until loadView
// has run, and a notification may arrive earlier.
void TaskViewController::reloadData() {
  auto current = guide();
  taskList_ = current ? SQLManager::sharedSQLManager().getTodoListWithID(current->guideIDString()) : nullptr;
  taskCache_ = taskList_ ? taskList_->todoItems() : std::vector<std::shared_ptr<KTTodo>>{};
  if (tableView_) tableView_->reloadData();
}

void TaskViewController::syncUp() {
  if (auto sync = KTAppManager::sharedManager().todoSyncManager()) sync->syncUp();
}

void TaskViewController::addNewTaskButtonPressed() {
  // A to-do that could not be kept is not asked for.
  if (HeldPersonalData::tellNotKept(HeldPersonalData::Kind::Todos)) return;
  // The earlier sheet is let go first. The screen keeps the new one, while the sheet gets the
  // screen as a weak delegate, so the two do not keep each other alive.
  taskCreationVc_.reset();
  taskCreationVc_ = TaskCreationViewController::presentTaskCreationSheetWithDefaultNameTaskObjectInViewDelegate(
      "", nullptr, view(), std::static_pointer_cast<TaskCreationSheetDelegate>(self()));
}

// A new item goes to the end: the last row's rank plus one, or 1 in an empty list. This counts on
// the cache being in rank order; after ranks 1, 2 and 5 comes 6. The argument is not used.
int32_t TaskViewController::newTaskRankForTaskListGUID(const std::string&) {
  return taskCache_.empty() ? 1 : taskCache_.back()->rank() + 1;
}

// The parent list is set before saving, so that the item is stored as part of this guide's list. A
// failed save is reported, and the reload still follows, so the rows show what the store holds.
void TaskViewController::taskCreated(const std::shared_ptr<KTTodo>& task) {
  if (taskList_) task->setParentObject(taskList_);
  if (!task->saveFromClientNewObject()) (void)HeldPersonalData::tellNotKept(HeldPersonalData::Kind::Todos);
  syncUp();
  reloadData();
}

// Just the content object is saved, since a new title does not touch the rank. The reload lets the
// row take a new height when the title wraps differently.
void TaskViewController::taskEdited(const std::shared_ptr<KTTodo>& task) {
  if (auto content = task->contentObject(); content && !content->saveFromClient())
    (void)HeldPersonalData::tellNotKept(HeldPersonalData::Kind::Todos);
  syncUp();
  reloadData();
}

// The row has already flipped the item, so the flag is ignored and the content is saved as it
// stands. There is no reload, because the row redraws itself after this call.
void TaskViewController::taskStateDidChangeToAtIndexPath(bool, const platform::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(taskCache_.size())) return;
  if (auto content = taskCache_[indexPath.row]->contentObject(); content && !content->saveFromClient())
    (void)HeldPersonalData::tellNotKept(HeldPersonalData::Kind::Todos);
  syncUp();
}

// Completed items are marked hidden and saved rather than deleted. The upward sync is asked for
// once, after the loop, and not per item.
void TaskViewController::clearCompletedTasksButtonPressed() {
  for (const auto& task : taskCache_) {
    if (!task->isCompleted()) continue;
    task->hidden = true;
    task->saveFromClient();
  }
  syncUp();
  reloadData();
}

// The title is passed twice, as the text to edit and as the description, which the sheet does not
// use. A row outside the cache is ignored.
void TaskViewController::openEditSheetForRow(int row) {
  if (row < 0 || row >= static_cast<int>(taskCache_.size())) return;
  const auto& task = taskCache_[row];
  const std::string title = task->title().value_or("");
  taskCreationVc_.reset();
  taskCreationVc_ =
      TaskCreationViewController::presentTaskEditSheetWithTaskDefaultNameDescriptionAttachmentInViewDelegate(
          task, title, title, std::nullopt, view(), std::static_pointer_cast<TaskCreationSheetDelegate>(self()));
}

void TaskViewController::editTaskAtIndexPath(const platform::IndexPath& indexPath) { openEditSheetForRow(indexPath.row); }

// Switches edit mode. The rows and the button title change at once, the add bar then slides off
// the bottom while the list grows into its place, and the table enters editing when the animation
// ends. With a view 500 points high, a header of 44 and an add bar of 60, the list is 456 high
// while editing and 396 otherwise.
void TaskViewController::editTasks() {
  isEditEnabled_ = !isEditEnabled_;
  const double height = view()->bounds().size.height;
  Rect addHidden = addNewView_->frame(), addShown = addNewView_->frame();
  addHidden.origin.y = height;
  addShown.origin.y = height - addNewView_->frame().size.height;
  Rect tall = tableView_->frame(), normal = tableView_->frame();
  tall.size.height = height - tabBarView_->frame().size.height;
  normal.size.height = height - tabBarView_->frame().size.height - addNewView_->frame().size.height;
  auto clear = clearCompletedButton_;
  auto add = addNewView_;
  auto table = tableView_;
  // The blocks below work with copies of the flag and the view pointers, so they do not need the
  // screen and keep their direction if the button is pressed again.
  const bool editing = isEditEnabled_;
  enableEdit(editing);
  editButton_->setTitleForState(platform::localizedString(editing ? "DONE_EDITING" : "EDIT"), platform::ControlState::Normal);
  platform::View::animateWithDuration(
      kEditModeDuration,
      [=] {
        clear->setAlpha(editing ? kDisabledClearAlpha : 1.0);
        add->setFrame(editing ? addHidden : addShown);
        add->setAlpha(editing ? 0.0 : 1.0);
        table->setFrame(editing ? tall : normal);
      },
      [clear, table, editing](bool) {
        clear->setEnabled(!editing);
        table->setEditing(editing, false);
      });
}

// Reaches the rows for which the table returns a cell; a row whose cell is made later gets its
// edit state in tableViewCellForRowAtIndexPath. A cell of another type is passed over.
void TaskViewController::enableEdit(bool enable) {
  for (int section = 0; section < tableView_->numberOfSections(); ++section) {
    for (int row = 0; row < tableView_->numberOfRowsInSection(section); ++row) {
      auto cell = std::dynamic_pointer_cast<TaskTableCell>(tableView_->cellForRowAtIndexPath({section, row}));
      if (!cell) continue;
      if (enable) {
        cell->enableEdit();
      } else {
        cell->disableEdit();
      }
    }
  }
}

void TaskViewController::removeCellHighlight(const std::shared_ptr<platform::TableViewCell>& cell) {
  if (cell) cell->setHighlighted(false, true);
}

// Besides counting, this decides what surrounds the list. The table asks for the count on a
// reload, so the empty view, the header and its shadow follow the cache without a call of their
// own; a change here shows at the next reload.
int TaskViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) {
  const bool empty = taskCache_.empty();
  noTasksView_->setHidden(!empty);
  // To-dos that cannot be read are not "no to-do items": the list says why, in the room of both lines.
  const bool held = empty && HeldPersonalData::held();
  HeldPersonalData::titleEmptyList(*noTodoLabel_, held, HeldPersonalData::Kind::Todos, "NO_TO_DO_ITEMS",
                                   kNoTodosTitleHeight, kHeldTodosTextHeight);
  addSomeBelowLabel_->setHidden(held);
  tabBarView_->setHidden(empty);
  headerKeyline_->setHidden(empty);
  // The header's shadow line goes with it.
  headerShadow_->setHidden(empty);
  return static_cast<int>(taskCache_.size());
}

std::shared_ptr<platform::TableViewCell> TaskViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<TaskTableCell>(tableView.dequeueReusableCellWithIdentifier(TaskTableCell::kReuseIdentifier));
  if (!cell) cell = TaskTableCell::create();
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(taskCache_.size())) return cell;
  // Comes before enableEdit below, because its updateViews shows the arrow for an item with a link
  // and sets a selection style, both of which enableEdit must replace.
  cell->setTaskDelegate(taskCache_[indexPath.row], std::static_pointer_cast<TaskTableCellDelegate>(self()));
  cell->setIndexPath(indexPath);
  // A row made while the list is being edited looks like the others.
  if (isEditEnabled_) cell->enableEdit();
  return cell;
}

// Measured from the item at the table's width, without a cell. layoutSubviews measures at the
// row's own width, so the two agree while rows are as wide as the table.
std::optional<double> TaskViewController::tableViewHeightForRowAtIndexPath(platform::TableView& tableView,
                                                                          const platform::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(taskCache_.size())) return std::nullopt;
  return TaskTableCell::heightForCellWithTaskTableViewWidth(*taskCache_[indexPath.row], tableView.bounds().size.width);
}

// The least height a row can have, given without measuring the texts, which keeps the estimate
// cheap for long lists.
std::optional<double> TaskViewController::tableViewEstimatedHeightForRowAtIndexPath(platform::TableView&,
                                                                                   const platform::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(taskCache_.size())) return std::nullopt;
  return TaskTableCell::kMinimumHeight;
}

// Moves the item in a copy of the cache and renumbers from the destination down. After the erase,
// to.row is the item's final place. With ranks A1 B2 C3 D4, moving A from row 0 to row 2 gives B C
// A D: B and C keep 2 and 3, A becomes 4 and D 5. Moving D to the top instead gives D1 A2 B3 C4.
// The ranks above the destination must already rise.
void TaskViewController::tableViewMoveRowAtIndexPathToIndexPath(platform::TableView&, const platform::IndexPath& from,
                                                                const platform::IndexPath& to) {
  const int count = static_cast<int>(taskCache_.size());
  if (count < 2 || from.row < 0 || from.row >= count || to.row < 0 || to.row >= count) return;
  auto order = taskCache_;
  auto moved = order[from.row];
  order.erase(order.begin() + from.row);
  order.insert(order.begin() + to.row, moved);
  // The rows from the destination on follow one another; the rows above it keep their ranks.
  for (int row = to.row; row < count; ++row) {
    const auto& task = order[row];
    task->setRank(row == 0 ? 1 : order[row - 1]->rank() + 1);
    if (auto rank = task->rankObject()) rank->saveFromClient();
  }
  syncUp();
  // No reload follows: the table has already moved the row on screen, and the cache now matches
  // it.
  taskCache_ = std::move(order);
}

void TaskViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tableView,
                                                          const platform::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(taskCache_.size())) return;
  if (!isEditEnabled_) {
    if (auto url = taskCache_[indexPath.row]->attachmentURL(); url && !url->empty()) {
      if (auto link = KTURL::URLWithString(*url)) KTURLManager::sharedManager().launchUrlAnimated(link, true);
    }
    tableView.deselectRowAtIndexPathAnimated(indexPath, true);
    return;
  }
  auto cell = tableView.cellForRowAtIndexPath(indexPath);
  // Set again here because ticking an item during editing runs updateViews, which leaves the style
  // at None.
  if (cell) cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
  tableView.deselectRowAtIndexPathAnimated(indexPath, true);
  openEditSheetForRow(indexPath.row);
  std::weak_ptr<TaskViewController> weak = self();
  std::weak_ptr<platform::TableViewCell> weakCell = cell;
  // The highlight is cleared after a delay. By then the screen may be closed or the cell gone, so
  // both are held weakly, and removeCellHighlight accepts a null cell.
  platform::dispatchMainAfter(kHighlightClearDelay, [weak, weakCell] {
    if (auto screen = weak.lock()) screen->removeCellHighlight(weakCell.lock());
  });
}

}  // namespace kestroval
