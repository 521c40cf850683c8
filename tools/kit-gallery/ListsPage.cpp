// List rows: the list item cell plain, pressed, checked and with long texts, and the add/remove swipe
// row opened onto its button.
#include <memory>
#include <string>

#include "GalleryParts.h"
#include "platform/graphics/Image.h"
#include "platform/kit/View.h"
#include "ui/KTAddRemoveContextMenuTableViewCell.h"
#include "ui/KTListItemTableViewCell.h"
#include "ui/KTListItemView.h"

using namespace platform;
using namespace kestroval;

namespace gallery {

namespace {

const Rect kRowFrame(0, 0, 320, 60);

// Builds a row in its plain state, already laid out at 320 by 60. A caller that wants another
// state or height changes the cell afterwards.
std::shared_ptr<KTListItemTableViewCell> listRow(const std::string& title, const std::string& subtitle) {
  auto cell = KTListItemTableViewCell::create();
  cell->setFrame(kRowFrame);
  cell->setTitle(title);
  cell->setSubtitle(subtitle);
  cell->setThumbnailImage(Image::imageWithColor(Color::fromRGB255(255, 149, 0), {44, 44}));
  cell->listItemView()->setRightOuterImage(KTListItemTableViewCell::rightArrowImage());
  cell->layoutIfNeeded();
  return cell;
}

// State 1 is captioned as the add side; any other value gets the remove caption.
std::shared_ptr<View> swipeRow(unsigned state) {
  auto cell = KTAddRemoveContextMenuTableViewCell::create();
  cell->setFrame(kRowFrame);
  cell->textLabel()->setText(state == 1 ? "Swiped open: add" : "Swiped open: remove");
  cell->setContextMenuState(state);
  cell->layoutIfNeeded();
  // Opens the menu without animation, so the row is fully open when the page is drawn. The state
  // is set and laid out first, and the second layout places the parts in their opened positions.
  cell->setMenuViewHiddenAnimatedCompletionHandler(false, false);
  cell->layoutIfNeeded();
  return cell;
}

}  // namespace

std::shared_ptr<View> listsPage() {
  Gallery g(1000);  // two phone-wide rows side by side
  auto plain = listRow("Opening keynote", "Main hall · 9:00");
  auto pressed = listRow("Opening keynote", "Main hall · 9:00");
  pressed->setHighlighted(true, false);
  // Two rows end at 150 + 320 + 14 + 320 = 804 points, within the planned 1000, so the page is not
  // widened.
  g.row("List row: plain, pressed", 60, {plain, pressed});

  auto checked = listRow("Workshop: building guides", "Room 2 · 11:00");
  checked->setCheckmarkHidden(false);
  auto selected = listRow("Workshop: building guides", "Room 2 · 11:00");
  // Like the highlight above, the selection is set without animation, so no half-finished
  // transition gets into the picture.
  selected->setSelected(true, false);
  g.row("List row: checked, selected", 60, {checked, selected});

  auto longText = listRow("A very long session title that runs past the width of the row and wraps",
                          "Room 4 · 14:30 to 16:00, with a break and a long walk between the halls");
  // A table gives such a row the height its texts need.
  double tall = longText->listItemView()->sizeThatFits({320, 1000}).height;
  // listRow() laid the cell out at 60 points, so it needs the measured height and another layout
  // before its texts can use the room. The same height goes to the gallery row, which leaves the
  // cell uncut.
  longText->setFrame(Rect(0, 0, 320, tall));
  longText->layoutIfNeeded();
  g.row("List row: long texts", tall, {longText});

  g.row("Swipe row open: add, remove", 60, {swipeRow(1), swipeRow(2)});
  return g.finish();
}

}  // namespace gallery
