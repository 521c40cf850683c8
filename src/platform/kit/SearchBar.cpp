/*
 * Joins a text field, a system button and a segmented control into one search bar and turns what
 * happens in them into SearchBarDelegate calls. Yes-or-no questions go to the delegate alone,
 * while events go through tell, which calls the delegate first and the listener second. Changes
 * made in code stay silent, whereas the press and select methods report like a person's action.
 * The setters only store state, toggle visibility and ask for layout or drawing; layoutSubviews
 * and drawRect then work from that state.
 */
#include "platform/kit/SearchBar.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Screen.h"
#include "platform/kit/SegmentedControl.h"

namespace platform {

namespace {
constexpr double kSearchBarMargin = 8;
constexpr double kFieldHeight = 28;

// The magnifier at the left of the field: a ring with a handle, grey like the placeholder.
std::shared_ptr<Image> drawMagnifier(double scale) {
  // On the 13-point canvas the ring's 1.5-wide stroke spreads 0.75 to each side of its path, so it
  // covers 0.25 to 10.25. The handle starts at 8.5, inside that stroke, so no gap shows, and its
  // round cap ends at 12.75, just within the canvas.
  auto ctx = GraphicsContext::createBitmap({13, 13}, scale);
  ctx->setStrokeColor(Color::fromRGB255(142, 142, 147));
  ctx->setLineWidth(1.5);
  ctx->strokeEllipseInRect(Rect(1, 1, 8.5, 8.5));
  ctx->setLineCap(LineCap::Round);
  ctx->beginPath();
  ctx->moveToPoint({8.5, 8.5});
  ctx->addLineToPoint({12, 12});
  ctx->strokePath();
  return ctx->makeImage();
}

// Drawn once for each screen scale: every list with a search bar makes one as it opens.
std::shared_ptr<Image> magnifier(double scale) {
  static std::mutex lock;
  static std::map<double, std::shared_ptr<Image>> drawn;
  // The lock is held through the drawing too, so two threads asking for the same new scale cannot
  // both draw it or change the map at once.
  std::lock_guard guard(lock);
  // Looking up a new scale inserts a null entry; the reference lets the next line fill it in
  // place.
  auto& image = drawn[scale];
  if (!image) image = drawMagnifier(scale);
  return image;
}

std::shared_ptr<View> magnifierView() {
  auto image = ImageView::createWithImage(magnifier(Screen::mainScreen().scale()));
  image->setContentMode(ContentMode::Center);
  // The 13-point image centred in a width of 27 leaves 7 points on each side.
  image->setFrame(Rect(0, 0, 27, kFieldHeight));
  return image;
}
}  // namespace

// The field's questions become the bar's.
struct SearchBar::FieldDelegate : TextFieldDelegate {
  // A plain pointer, as the bar owns this object; the bar's destructor detaches it from the field,
  // which others may still hold through searchField().
  SearchBar* bar = nullptr;
  bool textFieldShouldBeginEditing(TextField&) override {
    // With no delegate set, or once it has gone, the answer is yes, so a bar without a delegate
    // can still be edited.
    auto d = bar->delegate();
    return !d || d->searchBarShouldBeginEditing(*bar);
  }
  void textFieldDidBeginEditing(TextField&) override {
    bar->tell([this](SearchBarDelegate& d) { d.searchBarTextDidBeginEditing(*bar); });
  }
  bool textFieldShouldEndEditing(TextField&) override {
    auto d = bar->delegate();
    return !d || d->searchBarShouldEndEditing(*bar);
  }
  void textFieldDidEndEditing(TextField&) override {
    bar->tell([this](SearchBarDelegate& d) { d.searchBarTextDidEndEditing(*bar); });
  }
  bool textFieldShouldChangeCharactersInRangeReplacementString(TextField&, TextRange range,
                                                              const std::string& text) override {
    auto d = bar->delegate();
    return !d || d->searchBarShouldChangeTextInRangeReplacementText(*bar, range, text);
  }
  bool textFieldShouldReturn(TextField&) override {
    bar->tell([this](SearchBarDelegate& d) { d.searchBarSearchButtonClicked(*bar); });
    return true;
  }
};

std::shared_ptr<SearchBar> SearchBar::create(Rect frame) {
  // A missing height becomes the standard 44; a width of zero is kept for the owner to set.
  if (frame.size.height <= 0) frame.size.height = kHeight;
  return View::make<SearchBar>(frame);
}

SearchBar::SearchBar(const Rect& frame) : View(frame) {
  field_ = TextField::create();
  field_->setBorderStyle(TextBorderStyle::RoundedRect);
  field_->setReturnKeyType(ReturnKeyType::Search);
  field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
  field_->setFont(Font::systemFontOfSize(14));
  field_->setLeftView(magnifierView());
  field_->setLeftViewMode(TextFieldViewMode::Always);
  fieldDelegate_ = std::make_shared<FieldDelegate>();
  // Set before the delegate is handed to the field, because the callbacks use bar without checking
  // it.
  fieldDelegate_->bar = this;
  field_->setDelegate(fieldDelegate_);
  field_->addTargetActionForControlEvents(
      [this](Control&) {
        // A copy, so that the listener gets the same text as the delegate even if the delegate
        // calls setText in between.
        std::string text = field_->text();
        tell([this, &text](SearchBarDelegate& d) { d.searchBarTextDidChange(*this, text); });
      },
      ControlEvents::EditingChanged);
  addSubview(field_);

  cancel_ = Button::buttonWithType(ButtonType::System);
  cancel_->setTitleForState("Cancel", ControlState::Normal);
  cancel_->addTargetActionForControlEvents([this](Control&) { pressCancelButton(); }, ControlEvents::TouchUpInside);
  cancel_->setHidden(true);
  addSubview(cancel_);

  scopeBar_ = SegmentedControl::create();
  scopeBar_->addTargetActionForControlEvents(
      [this](Control&) {
        // Stored before anyone is told, so a delegate asking selectedScopeButtonIndex() sees the
        // new scope. The local copy gives the listener the same number even if the delegate
        // selects another.
        selectedScope_ = scopeBar_->selectedSegmentIndex();
        int scope = selectedScope_;
        tell([this, scope](SearchBarDelegate& d) { d.searchBarSelectedScopeButtonIndexDidChange(*this, scope); });
      },
      ControlEvents::ValueChanged);
  scopeBar_->setHidden(true);
  addSubview(scopeBar_);
}

SearchBar::~SearchBar() {
  // The three controls can outlive the bar through its getters, and their actions capture this, so
  // they are all unhooked here.
  field_->setDelegate({});
  field_->removeAllTargetActions();
  cancel_->removeAllTargetActions();
  scopeBar_->removeAllTargetActions();
}

const std::string& SearchBar::text() const { return field_->text(); }
void SearchBar::setText(const std::string& text) { field_->setText(text); }
const std::string& SearchBar::placeholder() const { return field_->placeholder(); }
void SearchBar::setPlaceholder(const std::string& placeholder) { field_->setPlaceholder(placeholder); }

void SearchBar::setShowsCancelButton(bool shows, bool) {
  showsCancel_ = shows;
  cancel_->setHidden(!shows);
  setNeedsLayout();
}

void SearchBar::setScopeButtonTitles(std::vector<std::string> titles) {
  scopeTitles_ = std::move(titles);
  scopeBar_->removeAllSegments();
  for (size_t i = 0; i < scopeTitles_.size(); ++i) scopeBar_->insertSegmentWithTitleAtIndexAnimated(scopeTitles_[i], i, false);
  // The old choice is kept where it still fits: with scope 2 chosen and two new titles it becomes
  // 1. The empty case is split off because std::clamp needs an upper bound that is not below the
  // lower one, and here it would be -1.
  selectedScope_ = scopeTitles_.empty() ? 0 : std::clamp(selectedScope_, 0, static_cast<int>(scopeTitles_.size()) - 1);
  // removeAllSegments cleared the control's own selection, so it has to be set again.
  if (!scopeTitles_.empty()) scopeBar_->setSelectedSegmentIndex(selectedScope_);
  setNeedsLayout();
}

void SearchBar::setSelectedScopeButtonIndex(int index) {
  if (index < 0 || index >= static_cast<int>(scopeTitles_.size())) return;
  selectedScope_ = index;
  scopeBar_->setSelectedSegmentIndex(index);
}

void SearchBar::setShowsScopeBar(bool shows) {
  showsScopeBar_ = shows;
  scopeBar_->setHidden(!shows);
  setNeedsLayout();
}

bool SearchBar::typeText(const std::string& text) {
  // Returns false without inserting anything when the field refuses to become first responder.
  if (!field_->isFirstResponder() && !field_->becomeFirstResponder()) return false;
  return field_->insertText(text);
}

void SearchBar::pressSearchButton() { field_->pressReturnKey(); }

void SearchBar::pressCancelButton() {
  tell([this](SearchBarDelegate& d) { d.searchBarCancelButtonClicked(*this); });
}

void SearchBar::selectScopeButtonAtIndex(int index) {
  // Choosing the current scope again is no change and tells nobody, as with a tap on the segmented
  // control.
  if (index < 0 || index >= static_cast<int>(scopeTitles_.size()) || index == selectedScope_) return;
  // Setting the index in code sends no ValueChanged, so the delegate is told below, once.
  scopeBar_->setSelectedSegmentIndex(index);
  selectedScope_ = index;
  tell([this, index](SearchBarDelegate& d) { d.searchBarSelectedScopeButtonIndexDidChange(*this, index); });
}

bool SearchBar::becomeFirstResponder() { return field_->becomeFirstResponder(); }
bool SearchBar::resignFirstResponder() { return field_->resignFirstResponder(); }
bool SearchBar::isFirstResponder() const { return field_->isFirstResponder(); }

Size SearchBar::sizeThatFits(Size size) const {
  // 44 for the bar alone, 88 with the scope bar. setShowsScopeBar leaves the frame alone, so the
  // owner has to apply the new height.
  return {size.width, kHeight + (showsScopeBar_ ? kScopeBarHeight : 0)};
}

void SearchBar::layoutSubviews() {
  View::layoutSubviews();
  double w = bounds().size.width;
  // For a width of 320 the field runs from 8 to 312, 304 wide. With the cancel button it ends at
  // 244 and the button starts at 252, leaving the same gap of 8.
  double right = w - kSearchBarMargin - (showsCancel_ ? kCancelButtonWidth : 0);
  field_->setFrame(Rect(kSearchBarMargin, (kHeight - kFieldHeight) / 2, std::max(0.0, right - kSearchBarMargin), kFieldHeight));
  cancel_->setFrame(Rect(w - kCancelButtonWidth, 0, kCancelButtonWidth, kHeight));
  // The scope bar takes 28 of its 44 points, from 52 to 80, with 8 free above and below. std::max
  // keeps widths from going negative in a very narrow bar.
  scopeBar_->setFrame(Rect(kSearchBarMargin, kHeight + 8, std::max(0.0, w - 2 * kSearchBarMargin), kScopeBarHeight - 16));
}

void SearchBar::drawRect(GraphicsContext& context, const Rect& rect) {
  View::drawRect(context, rect);
  if (backgroundImage_) {
    context.drawImage(*backgroundImage_, bounds());
    return;
  }
  if (auto fill = backgroundFillColor()) {
    context.setFillColor(*fill);
    context.fillRect(bounds());
  }
}

std::optional<Color> SearchBar::backgroundFillColor() const {
  // No value means nothing is filled. SearchDisplayController also asks for this colour, to match
  // its backdrop to the bar.
  if (backgroundImage_ || style_ == SearchBarStyle::Minimal) return std::nullopt;
  return barTint_.value_or(Color::fromRGB255(201, 201, 206));
}

}  // namespace platform
