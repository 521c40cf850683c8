// Whole screens as a person sees them: a phone with a navigation bar over a table, and a tablet with the
// split view showing its master list beside the detail.
#include <memory>
#include <string>

#include "GalleryParts.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Screen.h"
#include "platform/kit/SplitViewController.h"
#include "platform/kit/TableView.h"
#include "platform/kit/Window.h"

using namespace platform;

namespace gallery {

namespace {

// Builds two whole screens from live controllers and turns them into pictures. Both pass through
// windowShot, which hosts a root controller in a new window, lets a callback add to it, may run
// the main loop, paints the shown windows into one bitmap and then clears the shared state for the
// next sample. scheduleScreen gives the phone's screen and also the backdrop that overSchedule
// draws over. Views take their size from the global main screen when they load, so the device has
// to be chosen before that.
struct Sessions : TableViewDataSource {
  int tableViewNumberOfRowsInSection(TableView&, int) override { return 40; }
  // All text comes from the row number, so every run draws the same. Row 2 gives "Session 3", room
  // 2 % 5 + 1 = 3 and hour 9 + 2 % 8 = 11.
  std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& ip) override {
    auto cell = table.dequeueReusableCellWithIdentifier("session");
    if (!cell) cell = TableViewCell::create(TableViewCellStyle::Subtitle, "session");
    // A reused cell still holds its former row's texts, so both are set each time.
    cell->textLabel()->setText("Session " + std::to_string(ip.row + 1));
    cell->detailTextLabel()->setText("Room " + std::to_string(ip.row % 5 + 1) + " · " + std::to_string(9 + ip.row % 8) + ":00");
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
  }
};

class SessionList : public ViewController {
 public:
  // The row counts from 0; a negative value selects nothing.
  explicit SessionList(int selectedRow = -1) : selectedRow_(selectedRow) {}
  void loadView() override {
    auto table = TableView::create(Screen::mainScreen().bounds());
    table->setDataSource(rows_);
    setView(table);
  }
  void viewDidAppear(bool) override {
    if (selectedRow_ < 0) return;
    // The cast is unchecked and relies on loadView having set a TableView as the view.
    auto table = std::static_pointer_cast<TableView>(view());
    table->layoutIfNeeded();
    table->selectRowAtIndexPathAnimatedScrollPosition(IndexPath::indexPathForRowInSection(selectedRow_, 0), false,
                                                      TableViewScrollPosition::None);
  }

 private:
  // Held here so that the rows live as long as the controller, whatever the table itself keeps.
  std::shared_ptr<Sessions> rows_ = std::make_shared<Sessions>();
  int selectedRow_;
};

class Detail : public ViewController {
 public:
  void loadView() override {
    auto v = View::create(Screen::mainScreen().bounds());
    v->setBackgroundColor(Color::whiteColor());
    auto text = Label::create(Rect(40, 100, 360, 60));
    // The same texts that Sessions makes for row 2, the row selected in the tablet's master list.
    text->setText("Session 3\nRoom 3 · 11:00");
    text->setNumberOfLines(2);
    text->setFont(Font::fontWithName("HelveticaNeue-Light", 22));
    v->addSubview(text);
    setView(v);
  }
};

// The master list stays beside the detail in portrait too, so the page shows both.
struct MasterAlwaysShown : SplitViewControllerDelegate {
  bool splitViewControllerShouldHideViewControllerInOrientation(SplitViewController&, ViewController&,
                                                                InterfaceOrientation) override {
    return false;
  }
};

std::shared_ptr<Image> show(const std::shared_ptr<ViewController>& root) {
  return windowShot(root, [](const std::shared_ptr<Window>&) {}, 0);
}

}  // namespace

std::shared_ptr<NavigationController> scheduleScreen() {
  auto home = std::make_shared<ViewController>();
  home->setTitle("Guide");
  auto nav = NavigationController::create(home);
  auto list = std::make_shared<SessionList>();
  list->setTitle("Schedule");
  // Pushed without animation, because show() does not run the loop and would catch a transition at
  // its start.
  nav->pushViewControllerAnimated(list, false);
  return nav;
}

std::shared_ptr<Image> windowShot(const std::shared_ptr<ViewController>& root,
                                  const std::function<void(const std::shared_ptr<Window>&)>& over, double seconds) {
  auto window = Window::create();
  window->makeKeyAndVisible();
  window->setRootViewController(root);
  window->layoutIfNeeded();
  // The callback gets a window whose root is already laid out, and may add views or run the loop
  // itself.
  over(window);
  if (seconds > 0) RunLoop::main().runFor(seconds);
  // Lays out whatever the callback or the loop added or changed.
  window->layoutIfNeeded();
  // The screen as a person sees it: every shown window, lowest level first (a picker's own window lies
  // above the main one).
  auto screen = GraphicsContext::createBitmap(window->bounds().size, 2);
  for (const auto& w : Application::sharedApplication().windows()) {
    if (w->isHidden()) continue;
    w->layoutIfNeeded();
    screen->saveGState();
    // Places each window at its own position on the screen; the saved state keeps one window's
    // shift from adding to the next.
    screen->translateCTM(w->frame().origin.x, w->frame().origin.y);
    w->renderInContext(*screen);
    screen->restoreGState();
  }
  // Whatever the sample left on the window, the loop or the shared objects goes with it.
  for (const auto& sub : std::vector<std::shared_ptr<View>>(window->subviews())) sub->removeFromSuperview();
  window->setRootViewController(nullptr);
  RunLoop::main().reset();
  resetSharedObjects();
  // Dropping the shared objects can put new work on the loop, so it is emptied a second time.
  RunLoop::main().reset();
  return screen->makeImage();
}

std::shared_ptr<View> overSchedule(const std::function<void(const std::shared_ptr<Window>&)>& over, double seconds) {
  return pictureSample(windowShot(scheduleScreen(), over, seconds));
}

std::shared_ptr<Image> phoneTableScreen() {
  Screen::usePhone();
  return show(scheduleScreen());
}

std::shared_ptr<Image> tabletSplitScreen() {
  // Comes before any view loads, since loadView reads the main screen's bounds.
  Screen::useTablet();
  auto list = std::make_shared<SessionList>(2);
  list->setTitle("Schedule");
  auto master = NavigationController::create(list);
  auto detailScreen = std::make_shared<Detail>();
  detailScreen->setTitle("Session");
  auto detail = NavigationController::create(detailScreen);
  auto split = SplitViewController::create();
  // This local reference keeps the delegate alive until the picture is taken.
  auto keepsMaster = std::make_shared<MasterAlwaysShown>();
  split->setDelegate(keepsMaster);
  split->setViewControllers({master, detail});
  auto image = show(split);
  // The device is global and overSchedule does not choose one, so the phone is put back for later
  // samples.
  Screen::usePhone();
  return image;
}

}  // namespace gallery
