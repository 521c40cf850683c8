/*
 * Shows a row of avatar tiles and, to their right, a sentence about the same connections. Setting
 * the connections only stores them; refreshCell then rebuilds the tiles, writes the sentence,
 * places the label beside the tiles and applies the theme. The tiles and the sentence take their
 * number of places from the same rule, so both hide the same number of people. Selecting the row
 * pushes a screen that receives the same list.
 */
#include "people/attendees/ConnectionAttendeesCell.h"

#include <algorithm>

#include "people/attendees/AttendeesViewController.h"
#include "people/attendees/AttendingSentence.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/RemoteImageLoader.h"
#include "platform/kit/Screen.h"
#include "service/KTUserUtilities.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

constexpr double kImagesWidthPadding = 20;
constexpr double kLabelRightMargin = 25;
constexpr int kMoreLabelTag = 7401;

// The tag is how moreTileTexts later tells these labels from other subviews, so a label made for
// the tile has to come from here. Without a theme, or without that colour in it, the label keeps
// its default text colour.
std::shared_ptr<platform::Label> moreLabel(const platform::Rect& frame, const std::string& text, double size) {
  auto label = platform::Label::create(frame);
  label->setTag(kMoreLabelTag);
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setFont(platform::Font::fontWithName("HelveticaNeue", size));
  label->setText(text);
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) {
    if (auto c = theme->row_sub_text()) label->setTextColor(*c);
  }
  return label;
}

}  // namespace

// These frames are provisional: adjustSubviews moves the label to the end of the tiles and gives
// it the remaining width. The 175 is the label's start at 150 plus the right margin of 25.
ConnectionAttendeesCell::ConnectionAttendeesCell(const platform::Rect& frame) : platform::View(frame) {
  attendeeImages_ = platform::View::create(platform::Rect(0, 0, 150, frame.size.height));
  attendeesLabel_ = platform::Label::create(platform::Rect(150, 6, frame.size.width - 175, frame.size.height - 12));
  attendeesLabel_->setNumberOfLines(0);
  attendeesLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", 12));
  attendeesLabel_->setBackgroundColor(platform::Color::clearColor());
  setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
}

// The subviews are added here and not in the constructor, and the connections are stored before
// refreshCell, which reads them for both the tiles and the sentence.
std::shared_ptr<ConnectionAttendeesCell> ConnectionAttendeesCell::cellWithUserConnections(std::vector<KTUser> connections, double width) {
  auto cell = std::shared_ptr<ConnectionAttendeesCell>(new ConnectionAttendeesCell(platform::Rect(0, 0, width, kRowHeight)));
  cell->addSubview(cell->attendeeImages_);
  cell->addSubview(cell->attendeesLabel_);
  cell->setUserConnections(std::move(connections));
  cell->refreshCell();
  return cell;
}

int ConnectionAttendeesCell::maximumPlaces() const {
  return AttendingSentence::maximumPlaces(platform::Screen::mainScreen().idiom() == platform::UserInterfaceIdiom::Pad);
}

void ConnectionAttendeesCell::refreshCell() {
  configureConnectionPhotos();
  configureAttendingLabel();
  adjustSubviews();
  applyTheme();
}

void ConnectionAttendeesCell::configureConnectionPhotos() {
  // A copy: each removal changes the list of subviews.
  const auto shown = attendeeImages_->subviews();
  // The tiles are built anew on each refresh, so the old ones go first; otherwise they would pile
  // up under the new ones. moreTile_ is dropped too, and stays null unless the list overflows
  // again.
  for (const auto& sub : shown) sub->removeFromSuperview();
  moreTile_.reset();
  const int count = static_cast<int>(userConnections_.size());
  const int max = maximumPlaces();
  // With 4 places, 4 connections give 4 avatars, but 5 give only 3, because the fourth place is
  // then taken by the "more" tile.
  const int tiles = count <= max ? count : max - 1;
  // Centres the tiles vertically: in the row height of 50 a tile of 30 starts at y 10. They run
  // from x 10 in steps of 33, so at 10, 43, 76 and 109 for four places.
  const double y = (attendeeImages_->bounds().size.height - kTileSize) / 2;
  double x = kFirstTileX;
  for (int i = 0; i < tiles; ++i, x += kTileStep) {
    auto tile = platform::ImageView::create(platform::Rect(x, y, kTileSize, kTileSize));
    tile->layer().setCornerRadius(2);
    tile->setClipsToBounds(true);
    const auto& user = userConnections_[i];
    platform::RemoteImageLoader::shared().setImageWithURL(
        tile, user.profileImageURL, platform::Image::imageNamed(KTUserUtilities::profilePlaceholderForGender(user.gender)));
    attendeeImages_->addSubview(tile);
  }
  if (count <= max) return;
  // The same count as in the sentence: 6 connections in 4 places show 3 avatars and hide 3. After
  // the loop x already stands at the next free place, where the tile goes.
  const int hidden = count - max + 1;
  const platform::Rect frame(x, y, kTileSize, kTileSize);
  auto tile = platform::ImageView::create(frame);
  // A theme without the keyline colour leaves the tile without an image, but it is still added and
  // still carries its labels.
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) {
    if (auto c = theme->app_bgd_keyline()) tile->setImage(platform::Image::imageWithColor(*c, {kTileSize, kTileSize}));
  }
  tile->layer().setCornerRadius(2);
  tile->setClipsToBounds(true);
  attendeeImages_->addSubview(tile);
  moreTile_ = tile;
  // The plus sign and the number are two labels of a full tile's size, centred and shifted apart,
  // so they overlap as frames but not as glyphs. Two digits get a smaller font and a wider shift
  // of the plus; from 100 on a single "..." stands in for both.
  auto shifted = [&](double dx) { return platform::Rect(x + dx, y, kTileSize, kTileSize); };
  if (hidden >= 100) {
    attendeeImages_->addSubview(moreLabel(frame, "...", 15));
  } else if (hidden >= 10) {
    attendeeImages_->addSubview(moreLabel(shifted(-8), "+", 10));
    attendeeImages_->addSubview(moreLabel(shifted(2), std::to_string(hidden), 14));
  } else {
    attendeeImages_->addSubview(moreLabel(shifted(-5), "+", 10));
    attendeeImages_->addSubview(moreLabel(shifted(3), std::to_string(hidden), 15));
  }
}

// The tile's image view and the avatars share the same parent, so both the type and the tag are
// checked. The order is the order of adding, which puts "+" before the number.
std::vector<std::string> ConnectionAttendeesCell::moreTileTexts() const {
  std::vector<std::string> texts;
  for (const auto& sub : attendeeImages_->subviews()) {
    if (auto label = std::dynamic_pointer_cast<platform::Label>(sub); label && label->tag() == kMoreLabelTag) texts.push_back(label->text());
  }
  return texts;
}

void ConnectionAttendeesCell::configureAttendingLabel() {
  std::vector<std::string> names;
  for (const auto& user : userConnections_) names.push_back(user.firstName);
  // The idiom is not asked again: the two devices have different numbers of places, so having the
  // tablet's number means being a tablet.
  auto sentence = AttendingSentence::forNames(names, maximumPlaces() == AttendingSentence::maximumPlaces(true));
  // The huge height leaves the width as the only limit, so the result is the full height of the
  // wrapped sentence.
  const double height =
      ktSizeWithFontConstrainedToSize(sentence.text, attendeesLabel_->font(), {attendeesLabel_->bounds().size.width, 1e6}).height;
  // The swap comes before the runs are built, because the bold ranges belong to one particular
  // text. The short sentence gives the full number of connections and no names.
  if (height > kMaxSentenceHeight) sentence = AttendingSentence::overflow(static_cast<int>(userConnections_.size()));
  platform::AttributedString text(sentence.text);
  const auto bold = platform::Font::fontWithName("HelveticaNeue-Bold", 12);
  for (const auto& range : sentence.bold) {
    platform::TextRun run;
    run.range = range;
    run.font = bold;
    text.runs.push_back(run);
  }
  attendeesLabel_->setAttributedText(text);
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) {
    if (auto c = theme->row_sub_text()) attendeesLabel_->setTextColor(*c);
  }
}

void ConnectionAttendeesCell::adjustSubviews() {
  // Four tiles need 4 * 30 + 20 + 3 * 3 = 149 points, the 3 being the gap left by a step of 33
  // between tiles of 30. In a row of 320 the label then starts at 149 and is 320 - 149 - 25 = 146
  // wide. An overflowing list counts as max, since the "more" tile fills the last place. With no
  // connections only the padding of 20 is left.
  const int n = std::min(static_cast<int>(userConnections_.size()), maximumPlaces());
  auto images = attendeeImages_->frame();
  images.size.width = n * kTileSize + kImagesWidthPadding + std::max(0, n - 1) * 3;
  attendeeImages_->setFrame(images);
  auto label = attendeesLabel_->frame();
  attendeesLabel_->setFrame(platform::Rect(images.size.width, label.origin.y, bounds().size.width - images.size.width - kLabelRightMargin,
                                           label.size.height));
}

// Without a theme or its background colour the cell keeps the background it has.
void ConnectionAttendeesCell::applyTheme() {
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) {
    if (auto c = theme->app_bgd()) setBackgroundColor(*c);
  }
}

// The screen gets its parameters and its connections before it is pushed. A source outside a
// navigation controller pushes nothing.
void ConnectionAttendeesCell::didSelectViewFromSource(platform::ViewController& source) {
  auto screen = AttendeesViewController::create();
  screen->setupWithParameters({{"shouldShowOnlyFilteredConnections", "1"}});
  screen->setFilteredConnections(userConnections_);
  if (auto nav = source.navigationController()) nav->pushViewControllerAnimated(screen, true);
}

}  // namespace kestroval
