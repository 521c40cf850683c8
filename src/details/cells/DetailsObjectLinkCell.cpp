/*
 * Turns the links text of a POI or an event into titled lists of link rows stacked in one view. A
 * factory stores the model object, loadView builds an empty view of height 0, and viewDidLoad
 * colours it and starts the filling. The text is parsed into groups, each group becomes a label
 * and a table, and each link becomes a row item. The running offset y places the groups, while the
 * view's own height is summed separately from the row counts.
 */
#include "details/cells/DetailsObjectLinkCell.h"

#include <cmath>

#include "data/SQLManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Label.h"
#include "ui/KTDateUtils.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

constexpr double kRowHeight = 50;

// "<day> • <start> - <end>" of a link's times, or none when the start does not read.
std::optional<std::string> timeSubtitle(const ObjectLinkEntry& entry) {
  // A missing or unreadable start gives no subtitle at all, while a missing or unreadable end only
  // leaves endText empty and the start is still shown.
  if (!entry.start) return std::nullopt;
  auto& sql = KTDateUtils::date_time_sql_formatter();
  auto start = sql.dateFromString(*entry.start);
  if (!start) return std::nullopt;
  auto& time = KTDateUtils::date_time_ampm_formatter();
  std::string endText;
  if (entry.end) {
    if (auto end = sql.dateFromString(*entry.end)) endText = time.stringFromDate(*end);
  }
  return KTDateUtils::date_time_monthday_formatter().stringFromDate(*start) + " \u2022 " + time.stringFromDate(*start) +
         " - " + endText;
}

}  // namespace

std::shared_ptr<DetailsObjectLinkCell> DetailsObjectLinkCell::initWithPoi(std::shared_ptr<POI> poi, double width) {
  // The constructor is protected, so std::make_shared cannot reach it and the object is created
  // with new inside this static member.
  auto cell = std::shared_ptr<DetailsObjectLinkCell>(new DetailsObjectLinkCell(width));
  cell->poi_ = std::move(poi);
  return cell;
}

std::shared_ptr<DetailsObjectLinkCell> DetailsObjectLinkCell::initWithEvent(std::shared_ptr<Event> event, double width) {
  auto cell = std::shared_ptr<DetailsObjectLinkCell>(new DetailsObjectLinkCell(width));
  cell->event_ = std::move(event);
  return cell;
}

void DetailsObjectLinkCell::loadView() {
  auto view = platform::View::create(platform::Rect(0, 0, width_, 0));
  topBorder_ = platform::View::create(platform::Rect(0, 0, width_, 1));
  topBorder_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  view->addSubview(topBorder_);
  setView(view);
}

void DetailsObjectLinkCell::viewDidLoad() {
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) {
    if (auto c = theme->app_bgd()) view()->setBackgroundColor(*c);
    if (auto c = theme->app_bgd_keyline()) topBorder_->setBackgroundColor(*c);
  }
  // Runs after the border is coloured and needs the view that loadView has set, because it reads
  // and resizes the frame.
  addLinkedObjectsToTable();
}

void DetailsObjectLinkCell::addLinkedObjectsToTable() {
  // The POI is asked first; each factory sets just one of the two objects, and with neither set
  // there is no text.
  std::optional<std::string> text = poi_ ? poi_->links : event_ ? event_->links : std::nullopt;
  auto view = this->view();
  platform::Rect frame = view->frame();
  frame.size.height = 0;
  // The height is cleared before the early returns below, so absent, empty or unreadable text
  // leaves a view of height 0.
  view->setFrame(frame);
  if (!text || text->empty()) return;
  auto groups = parseObjectLinkGroups(*text);
  if (!groups) {
    KT_LOG("Something wrong occurred while retrieving the object links");
    return;
  }
  double y = kFirstGroupTop;
  for (const auto& group : *groups) {
    auto table = addButtonTableWithTitleAndLinksAndYPos(group.categoryTitle, group.links, static_cast<int>(y));
    // The next group starts below the table's actual frame plus the gap. Truncating keeps y a
    // whole number, so the cast to int in the call above loses nothing.
    y = std::trunc(y + table->frame().size.height + kGroupGap);
    // Each group counts one row height per link and one more for its heading and spacing: three
    // links add 3 * 50 + 50 = 200 points.
    frame.size.height += static_cast<double>(group.links.size()) * kRowHeight + kRowHeight;
  }
  // The local frame has gathered the height of all groups, and the view takes it in one step after
  // the last table is in place.
  view->setFrame(frame);
}

std::shared_ptr<KTButtonTable> DetailsObjectLinkCell::addButtonTableWithTitleAndLinksAndYPos(
    const std::string& title, const std::vector<ObjectLinkEntry>& links, int y) {
  const double width = view()->frame().size.width;
  auto label = platform::Label::create(platform::Rect(20, y, width - 8, 20));
  label->setFont(platform::Font::fontWithName("HelveticaNeue", 12));
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) {
    if (auto c = theme->text_sub1()) label->setTextColor(*c);
  }
  label->setBackgroundColor(platform::Color::clearColor());
  label->setText(platform::uppercaseString(title));

  // The label covers y to y + 20, so the table starts 3 points below it. With a width of 320 the
  // table is 304 wide, 8 points in from each side.
  auto table = KTButtonTable::create(platform::Rect(8, y + 23, width - 16, 300));
  // The cell's own height grows group by group; the lists keep theirs.
  table->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  view()->addSubview(table);
  table->awakeFromNib();
  for (const auto& entry : links) table->addEntry(linkItem(entry));
  table->refreshView();
  table->setRowHeight(kRowHeight);
  table->setBackgroundColor(platform::Color(247 / 255.0, 247 / 255.0, 247 / 255.0, 0));
  table->setScrollEnabled(false);
  view()->addSubview(label);
  tables_.push_back(table);
  return table;
}

std::shared_ptr<KTObjectLink> DetailsObjectLinkCell::linkItem(const ObjectLinkEntry& entry) const {
  // A label that is present wins over the times, even when it is an empty string, because only its
  // presence is tested.
  std::optional<std::string> subtitle = entry.label ? entry.label : timeSubtitle(entry);
  KTObjectLink::ImagePtr icon;
  if (entry.image) {
    // The guide folder's one safe join: a name that would leave the folder gives no path and no icon.
    if (auto path = SQLManager::sharedSQLManager().pathForResource(*entry.image)) {
      icon = platform::Image::imageWithContentsOfFile(*path);
    }
  }
  auto item = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconUrlAnimated(entry.title, subtitle, std::nullopt, icon,
                                                                               entry.url, true);
  // The navigation controller is read while the row is being built, so it has to be set before the
  // view loads; the cell holds it weakly and passes null when it is gone.
  item->setSuperNavigationController(parentNavigationController());
  return item;
}

}  // namespace kestroval
