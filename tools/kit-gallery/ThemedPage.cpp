// The application's own controls in their states: light and dark, pressed, selected, disabled, long text.
#include <memory>

#include "GalleryParts.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"
#include "ui/KTButtonTable.h"
#include "ui/KTCheckBox.h"
#include "ui/KTObjectLink.h"
#include "ui/KTPageControl.h"
#include "ui/KTSwitch.h"
#include "ui/KTTitleSubtitleView.h"
#include "ui/KTToastView.h"
#include "ui/KTUISearchBar.h"
#include "ui/ObjectLinkCell.h"
#include "ui/ToolTipView.h"

using namespace platform;
using namespace kestroval;

namespace gallery {

namespace {

// Lays out one gallery page with the application's controls, each row showing one control in fixed
// states. The states are set directly and without animation, because nothing here runs the loop to
// finish one. Small helpers build the samples that need more than one view: a block of link rows
// on a matching background, and a control centred on a dark panel. The rows join the Gallery in
// the order they are written, and its finish() gives the page.
std::shared_ptr<KTObjectLink> link(const std::string& title, const std::string& subtitle) {
  // Nothing is tapped on this page, but a link takes a target, so one object that lives until the
  // program ends serves them all.
  static auto owner = std::make_shared<int>(0);
  return KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      title, subtitle, std::nullopt, Image::imageWithColor(Color::fromRGB255(255, 149, 0), {30, 30}), owner,
      [](KTObjectLink&) {});
}

// A block of link rows; the row at `pressed` (if any) is shown held down.
std::shared_ptr<View> linkRows(int brightness, int pressed) {
  // The height of 10 is only a start; the real one is read from the table's frame after the
  // refresh and layout below.
  auto table = KTButtonTable::create(Rect(0, 0, 280, 10));
  // Called by hand, since the table is created in code and no nib is loaded.
  table->awakeFromNib();
  // Zero leaves the table's default theme and gives a white background; any other value is passed
  // on and gives the dark one.
  if (brightness) table->setThemeBrightness(brightness);
  table->addEntry(link("Website", "www.example.org"));
  table->addEntry(link("Call the organisers", "+1 555 0100"));
  table->addEntry(link("Directions", "Main hall, level 2"));
  table->refreshView();
  table->layoutIfNeeded();
  // The inner table must have laid out its cells before one can be asked for. A row without a cell
  // is passed over and simply stays unpressed.
  table->tableView()->layoutIfNeeded();
  if (pressed >= 0)
    if (auto cell = table->tableView()->cellForRowAtIndexPath(IndexPath::indexPathForRowInSection(pressed, 0)))
      cell->setHighlighted(true, false);
  auto frame = View::create(Rect(0, 0, 280, table->frame().size.height));
  frame->setBackgroundColor(brightness ? Color::fromRGB255(50, 59, 65) : Color::whiteColor());
  frame->addSubview(table);
  return frame;
}

// The content is centred by its middle point: for a size of 200 by 37 that is (100, 18.5), so
// content of the same size covers the panel exactly.
std::shared_ptr<View> onDark(const std::shared_ptr<View>& content, Size size) {
  auto back = View::create(Rect({0, 0}, size));
  back->setBackgroundColor(Color::fromRGB255(50, 59, 65));
  content->setCenter({size.width / 2, size.height / 2});
  back->addSubview(content);
  return back;
}

}  // namespace

std::shared_ptr<View> themedPage() {
  Gallery g;

  auto off = KTSwitch::create();
  off->setOnAnimated(false, false);
  auto on = KTSwitch::create();
  on->setOnAnimated(true, false);
  g.row("Switch: off, on", 36, {off, on});

  auto unchecked = KTCheckBox::create(Rect(0, 0, 22, 22));
  auto checked = KTCheckBox::create(Rect(0, 0, 22, 22));
  checked->setChecked(true);
  auto disabled = KTCheckBox::create(Rect(0, 0, 22, 22));
  // Checked as well as disabled, so the sample shows how a set mark looks when it cannot be
  // changed.
  disabled->setChecked(true);
  disabled->setDisabled(true);
  g.row("Check box: off, on, disabled", 26, {unchecked, checked, disabled});

  auto light = linkRows(0, 1);
  auto dark = linkRows(1, 0);
  // The heights come out of the layout, so the row takes the taller of the two blocks.
  g.row("Link rows: light with the middle row pressed, dark with the first row pressed",
        std::max(light->frame().size.height, dark->frame().size.height), {light, dark});

  auto pages = KTPageControl::create(Rect(0, 0, 200, 37));
  pages->setNumberOfPages(5);
  pages->setFirstPageIsSearch(true);
  // Pages count from 0 with the search page as page 0, so 2 is the third page.
  pages->setCurrentPage(2);
  auto searchPage = KTPageControl::create(Rect(0, 0, 120, 37));
  searchPage->setNumberOfPages(3);
  searchPage->setFirstPageIsSearch(true);
  searchPage->setCurrentPage(0);
  g.row("Page dots over their parent: search page first, third page; search page current", 40,
        {onDark(pages, {200, 37}), onDark(searchPage, {120, 37})});

  auto shortToast = KTToastView::createWithFrame(Rect(0, 0, 280, 20));
  shortToast->toastMessage()->setText("Checking for updates");
  // Has the same frame as the short toast, so the two differ only in how the text fits.
  auto longToast = KTToastView::createWithFrame(Rect(0, 0, 280, 20));
  longToast->toastMessage()->setText("Could not download the guide update. Check your connection and try again later.");
  g.row("Toast: short and long message", 22, {shortToast, longToast});

  auto titles = KTTitleSubtitleView::create(Rect(0, 0, 220, 40));
  titles->setTitle("Opening keynote");
  titles->setSubtitle("Main hall · 9:00");
  auto longTitles = KTTitleSubtitleView::create(Rect(0, 0, 220, 40));
  longTitles->setTitle("A very long session title that does not fit on one line of the bar");
  longTitles->setSubtitle("Room 4 · 14:30 to 16:00, with a break");
  g.row("Title and subtitle: short, long", 42, {titles, longTitles});

  auto search = KTUISearchBar::create(Rect(0, 0, 300, 44));
  g.row("Search bar", 46, {search});

  auto host = View::create(Rect(0, 0, 300, 170));
  host->setBackgroundColor(Color::whiteColor());
  // Sits low in the host, from y 136 to 160 of 170, which leaves the space above it for the tip;
  // its middle, x 150, is also the host's.
  auto anchor = View::create(Rect(130, 136, 40, 24));
  anchor->setBackgroundColor(Color::fromRGB255(0, 122, 255));
  host->addSubview(anchor);
  auto tipText = Label::create(Rect(0, 0, 180, 40));
  tipText->setText("Tap the star to add a session to your schedule.");
  tipText->setNumberOfLines(2);
  tipText->setFont(Font::fontWithName("HelveticaNeue", 13));
  tipText->setTextColor(Color::whiteColor());
  auto tip = ToolTipView::createWithUIObjPositionAndViewAndCustomView(anchor, host, tipText);
  tip->showHide();
  g.row("Tooltip above its anchor, arrow pointing down", 172, {host});

  return g.finish();
}

}  // namespace gallery
