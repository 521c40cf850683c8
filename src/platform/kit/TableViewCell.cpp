/*
 * Builds a table row out of a content view, lazily made labels and image view, an accessory,
 * background views and edit-time controls. Setters mostly record state and ask for layout or
 * display; layoutSubviews then works inward from the right edge, fits the content view into what
 * is left, and places the image and labels inside it. Selection and highlight both funnel into
 * updateSelectionLook, which lights the row's descendants, clears their backgrounds and later
 * gives the saved colours back. Changes of editing and of the delete button are bracketed by
 * willTransitionToState and didTransitionToState, which subclasses may override.
 */
#include "platform/kit/TableViewCell.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"

namespace platform {

namespace {

// The chevron, tick or info mark drawn for the accessory types.
class AccessoryMark : public View {
 public:
  // The mark is a fixed 20 by 20 square, which layoutSubviews relies on when it places the
  // accessory from its frame size. Interaction is on just for the two detail types.
  AccessoryMark(TableViewCellAccessoryType type) : View(Rect(0, 0, 20, 20)), type_(type) {
    setUserInteractionEnabled(type == TableViewCellAccessoryType::DetailButton ||
                              type == TableViewCellAccessoryType::DetailDisclosureButton);
  }
  TableViewCellAccessoryType type() const { return type_; }
  void drawRect(GraphicsContext& c, const Rect&) override {
    // Points are offsets from the centre: with 20 by 20 bounds the chevron runs (7,4), (13,10),
    // (7,16) and the tick (4,10), (8,15), (16,4).
    Rect b = bounds();
    c.setLineWidth(2);
    switch (type_) {
      case TableViewCellAccessoryType::DisclosureIndicator:
        c.setStrokeColor(Color::colorWithWhite(0.78, 1));
        c.beginPath();
        c.moveToPoint({b.midX() - 3, b.midY() - 6});
        c.addLineToPoint({b.midX() + 3, b.midY()});
        c.addLineToPoint({b.midX() - 3, b.midY() + 6});
        c.strokePath();
        break;
      case TableViewCellAccessoryType::Checkmark:
        c.setStrokeColor(tintColor());
        c.beginPath();
        c.moveToPoint({b.midX() - 6, b.midY()});
        c.addLineToPoint({b.midX() - 2, b.midY() + 5});
        c.addLineToPoint({b.midX() + 6, b.midY() - 6});
        c.strokePath();
        break;
      case TableViewCellAccessoryType::DetailButton:
      case TableViewCellAccessoryType::DetailDisclosureButton:
        c.setStrokeColor(tintColor());
        // Replaces the width of 2 set above the switch. The ring is inset by 1, so its stroke
        // stays within the bounds.
        c.setLineWidth(1);
        c.strokeEllipseInRect(b.insetBy(1, 1));
        c.fillRect(Rect(b.midX() - 1, b.midY() - 2, 2, 7));
        c.fillRect(Rect(b.midX() - 1, b.midY() - 6, 2, 2));
        break;
      case TableViewCellAccessoryType::None: break;
    }
  }

 private:
  TableViewCellAccessoryType type_;
};

}  // namespace

// The constructor is protected, so outside callers come through here. The shared ownership it
// gives is what lets weak_from_this in setShowingDeleteConfirmation be locked later.
std::shared_ptr<TableViewCell> TableViewCell::create(TableViewCellStyle style, const std::string& reuseIdentifier) {
  return View::make<TableViewCell>(style, reuseIdentifier);
}

TableViewCell::TableViewCell(TableViewCellStyle style, const std::string& reuseIdentifier)
    : View(Rect(0, 0, 320, 44)), style_(style), reuseIdentifier_(reuseIdentifier) {
  setBackgroundColor(Color::whiteColor());
  contentView_ = View::create(bounds());
  contentView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  addSubview(contentView_);
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = ImageView::create();
    // The field is assigned before this call because addBuiltIn compares the view with the fields
    // to know where to stop.
    addBuiltIn(imageView_);
  }
  return imageView_;
}

std::shared_ptr<Label> TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = Label::create();
    textLabel_->setFont(Font::systemFontOfSize(style_ == TableViewCellStyle::Subtitle ? 18 : 17));
    textLabel_->setHighlightedTextColor(Color::whiteColor());
    addBuiltIn(textLabel_);
  }
  return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
  // Returns null in the Default style however often it is asked, so callers must check the result
  // before using it.
  if (!detailTextLabel_ && style_ != TableViewCellStyle::Default) {
    detailTextLabel_ = Label::create();
    detailTextLabel_->setFont(Font::systemFontOfSize(style_ == TableViewCellStyle::Subtitle ? 12 : 17));
    detailTextLabel_->setTextColor(style_ == TableViewCellStyle::Value1 ? Color::fromRGB255(142, 142, 147)
                                                                         : Color::blackColor());
    if (style_ == TableViewCellStyle::Value1) detailTextLabel_->setTextAlignment(TextAlignment::Right);
    addBuiltIn(detailTextLabel_);
  }
  return detailTextLabel_;
}

void TableViewCell::addBuiltIn(const std::shared_ptr<View>& view) {
  // Index 0 puts the view beneath whatever the row has already added to the content view. It grows
  // only past built-in views that belong lower.
  size_t index = 0;
  const auto& subviews = contentView_->subviews();
  for (const View* below : {static_cast<const View*>(imageView_.get()), static_cast<const View*>(textLabel_.get())}) {
    if (!below || below == view.get()) break;
    // A lower built-in view may have moved or been taken out, so its place is looked up each time.
    // An image view found at 0 gives the text label index 1, still under the row's own views.
    for (size_t i = 0; i < subviews.size(); ++i)
      if (subviews[i].get() == below) index = std::max(index, i + 1);
  }
  contentView_->insertSubviewAtIndex(view, index);
  setNeedsLayout();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
  // Only the type is stored; layoutSubviews makes the mark. While the row is editing, the editing
  // accessory type is used instead, so this one shows once editing ends.
  accessoryType_ = type;
  setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
  // The old view stays in the row until the next layoutSubviews, which compares the wanted
  // accessory with accessoryShown_ and swaps them.
  accessoryView_ = std::move(view);
  setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool) {
  selected_ = selected;
  updateSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
  highlighted_ = highlighted;
  updateSelectionLook();
}

void TableViewCell::updateSelectionLook() {
  // Selected and highlighted count equally, so dropping the highlight of a selected row leaves it
  // lit. Style None never lights it.
  bool lit = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
  bool blue = lit && selectionStyle_ == TableViewCellSelectionStyle::Blue;
  // As on the phone: every label and image view of the row takes the row's state, and backgrounds are
  // cleared while it is lit so that the selection look shows through (views may opt out).
  std::vector<View*> views;
  collectRowContent(contentView_.get(), views);
  if (accessoryView_) collectRowContent(accessoryView_.get(), views);
  for (View* view : views) {
    // The built-in labels take the highlighted state in the Blue style alone, because the text
    // label's highlighted colour is white. Other labels in the row follow any lit style.
    bool builtIn = view == textLabel_.get() || view == detailTextLabel_.get();
    if (auto* label = dynamic_cast<Label*>(view)) label->setHighlighted(builtIn ? blue : lit);
    else if (auto* image = dynamic_cast<ImageView*>(view)) image->setHighlighted(lit);
  }
  if (lit) clearRowBackgrounds(views);
  else restoreRowBackgrounds();
  // The getter makes the default grey view on first use, so there is a view to hide or show here
  // even if none was ever set. The layout requested below gives it the row's current bounds.
  auto bg = selectedBackgroundView();
  bg->setHidden(!lit);
  setNeedsLayout();
}

void TableViewCell::collectRowContent(View* root, std::vector<View*>& out) {
  // Depth first, parent before children. The root itself is not added, so the content view keeps
  // its own background. The raw pointers are meant for the duration of one update and must not be
  // stored.
  for (const auto& sub : root->subviews()) {
    out.push_back(sub.get());
    collectRowContent(sub.get(), out);
  }
}

void TableViewCell::clearRowBackgrounds(const std::vector<View*>& views) {
  for (View* view : views) {
    // Skipping clear backgrounds also makes repeated calls harmless: when a highlighted row
    // becomes selected too, views cleared the first time are passed over, and the saved colour is
    // not overwritten by clear.
    if (view->keepsBackgroundWhenRowIsLit() || view->backgroundColor().isClear()) continue;
    // Held weakly, so a view removed from the row while it is lit can die; restoreRowBackgrounds
    // then skips it.
    clearedBackgrounds_.emplace_back(view->weak_from_this(), view->backgroundColor());
    view->setBackgroundColor(Color::clearColor());
  }
}

void TableViewCell::restoreRowBackgrounds() {
  // The list is taken out and emptied first, so each saved colour is given back once and a later
  // unlit update finds nothing to do.
  auto cleared = std::move(clearedBackgrounds_);
  clearedBackgrounds_.clear();
  for (auto& [weak, color] : cleared)
    if (auto view = weak.lock()) view->setBackgroundColor(color);
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  // Index 0 keeps this view below the selected background, whichever of the two was set first.
  if (backgroundView_) insertSubviewAtIndex(backgroundView_, 0);
  setNeedsLayout();
}

std::shared_ptr<View> TableViewCell::selectedBackgroundView() {
  if (!selectedBackground_) {
    auto v = View::create(bounds());
    v->setBackgroundColor(Color::colorWithWhite(0.85, 1));
    v->setHidden(true);
    setSelectedBackgroundView(v);
  }
  return selectedBackground_;
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
  // Worked out from the row's present state, so a view set while the row is lit shows at once
  // instead of waiting for the next selection change.
  bool hidden = !((selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None);
  if (selectedBackground_) selectedBackground_->removeFromSuperview();
  selectedBackground_ = std::move(view);
  // Null just removes the current view; the next call of selectedBackgroundView makes a grey one
  // again.
  if (!selectedBackground_) return;
  selectedBackground_->setHidden(hidden);
  if (backgroundView_)
    insertSubviewAboveSubview(selectedBackground_, backgroundView_);
  else
    insertSubviewAtIndex(selectedBackground_, 0);
  setNeedsLayout();
}

unsigned TableViewCell::cellState() const {
  // The states are bits: editing alone is 1, the delete button alone 2, both together 3.
  return (editing_ ? TableViewCellState::ShowingEditControl : 0u) |
         (showingDelete_ ? TableViewCellState::ShowingDeleteConfirmation : 0u);
}

void TableViewCell::setEditing(bool editing, bool) {
  if (editing_ == editing) return;
  // The coming state is computed by hand since willTransitionToState must run while editing_ still
  // holds the old value.
  unsigned next = (editing ? TableViewCellState::ShowingEditControl : 0u) |
                  (showingDelete_ ? TableViewCellState::ShowingDeleteConfirmation : 0u);
  willTransitionToState(next);
  editing_ = editing;
  // Leaving editing takes the delete button away too. That call runs its own pair of transition
  // hooks inside this one, and as editing_ is already false it reports state 0.
  if (!editing && showingDelete_) setShowingDeleteConfirmation(false);
  setNeedsLayout();
  didTransitionToState(cellState());
}

void TableViewCell::setShowsReorderControl(bool shows) {
  // There is no separate flag: a non-null reorderControl_ means the control is shown. The three
  // bars get their frames in layoutSubviews.
  if (shows == showsReorderControl()) return;
  if (shows) {
    reorderControl_ = View::create();
    for (int i = 0; i < 3; ++i) {
      auto line = View::create();
      line->setBackgroundColor(Color::colorWithWhite(0.6, 1));
      reorderControl_->addSubview(line);
    }
    addSubview(reorderControl_);
  } else {
    reorderControl_->removeFromSuperview();
    reorderControl_.reset();
  }
  setNeedsLayout();
}

void TableViewCell::setShowingDeleteConfirmation(bool showing, const std::string& title) {
  // Repeated calls do nothing, so a new title is ignored while the button is already up.
  if (showingDelete_ == showing) return;
  unsigned next = (editing_ ? TableViewCellState::ShowingEditControl : 0u) |
                  (showing ? TableViewCellState::ShowingDeleteConfirmation : 0u);
  willTransitionToState(next);
  showingDelete_ = showing;
  if (showing) {
    deleteButton_ = Button::buttonWithType(ButtonType::Custom);
    deleteButton_->setBackgroundColor(Color::fromRGB255(255, 59, 48));
    deleteButton_->setTitleForState(title, ControlState::Normal);
    deleteButton_->setTitleColorForState(Color::whiteColor(), ControlState::Normal);
    // The cell owns the button and the button holds this handler, so a strong pointer here would
    // form a cycle and keep the cell alive.
    std::weak_ptr<View> weak = weak_from_this();
    deleteButton_->addTargetActionForControlEvents(
        [weak](Control&) {
          auto self = std::static_pointer_cast<TableViewCell>(weak.lock());
          if (self && self->deleteAction_) {
            // Runs a copy, because the action may call setDeleteAction and so replace the stored
            // function while it is still running.
            auto action = self->deleteAction_;
            action();
          }
        },
        ControlEvents::TouchUpInside);
    addSubview(deleteButton_);
  } else if (deleteButton_) {
    deleteButton_->removeFromSuperview();
    deleteButton_.reset();
  }
  setNeedsLayout();
  didTransitionToState(cellState());
}

void TableViewCell::setSeparator(bool visible, const Color& color) {
  separatorVisible_ = visible;
  separatorColor_ = color;
  setNeedsDisplay();
}

void TableViewCell::prepareForReuse() {
  // Both go through updateSelectionLook, so backgrounds cleared while the row was lit come back
  // before it is reused. Texts, accessory and editing state are left as they are.
  setHighlighted(false);
  setSelected(false);
  if (showingDelete_) setShowingDeleteConfirmation(false);
}

void TableViewCell::layoutSubviews() {
  View::layoutSubviews();
  Rect b = bounds();
  if (backgroundView_) backgroundView_->setFrame(b);
  if (selectedBackground_) selectedBackground_->setFrame(b);

  // Accessory: the view given, else a mark for the type.
  auto type = editing_ ? editingAccessoryType_ : accessoryType_;
  std::shared_ptr<View> accessory = editing_ ? nullptr : accessoryView_;
  if (!accessory && type != TableViewCellAccessoryType::None) {
    // A mark of the right type is kept across layouts; a new one is made only when the type
    // differs or a custom view was showing.
    auto mark = std::dynamic_pointer_cast<AccessoryMark>(accessoryShown_);
    accessory = mark && mark->type() == type ? mark : View::make<AccessoryMark>(type);
  }
  if (accessoryShown_ != accessory) {
    if (accessoryShown_) accessoryShown_->removeFromSuperview();
    accessoryShown_ = accessory;
    if (accessory) addSubview(accessory);
  }
  // The right limit of the space still free, moved left by each control. At width 320 with the
  // delete button and a 20-point mark: 238 after the button, the mark at 203, and the content ends
  // at 198.
  double right = b.size.width;
  if (reorderControl_) {
    reorderControl_->setFrame(Rect(b.size.width - kReorderControlWidth, 0, kReorderControlWidth, b.size.height));
    bringSubviewToFront(reorderControl_);
    // For a height of 44 the bars lie at 17, 22 and 27. Being 18 wide from 11, they are centred in
    // the 40-point control.
    double y = std::floor(b.size.height / 2) - 5;
    for (const auto& line : reorderControl_->subviews()) {
      line->setFrame(Rect(11, y, 18, 1.5));
      y += 5;
    }
    right -= kReorderControlWidth;
  }
  if (showingDelete_ && deleteButton_) {
    deleteButton_->setFrame(Rect(b.size.width - kDeleteButtonWidth, 0, kDeleteButtonWidth, b.size.height));
    bringSubviewToFront(deleteButton_);
    right -= kDeleteButtonWidth;
  }
  if (accessory) {
    Rect f = accessory->frame();
    f.origin = {right - 15 - f.size.width, std::floor((b.size.height - f.size.height) / 2)};
    accessory->setFrame(f);
    right = f.origin.x - 5;
  }
  double left = editing_ ? 38 : 0;
  contentView_->setFrame(Rect(left, 0, std::max(0.0, right - left), b.size.height));

  // Content: image, then the labels by style.
  Rect c = contentView_->bounds();
  // Two indentation levels of the default width 10 start the content at 35.
  double x = 15 + indentationLevel_ * indentationWidth_;
  // Reads the field, not imageView(), so that layout does not create an image view nobody asked
  // for.
  if (auto image = imageView_ ? imageView_->image() : nullptr) {
    Size s = image->size();
    imageView_->setFrame(Rect(x, std::floor((c.size.height - s.height) / 2), s.width, s.height));
    imageView_->setHidden(false);
    x += s.width + 15;
  } else if (imageView_) {
    imageView_->setHidden(true);
  }
  double width = std::max(0.0, c.size.width - x - 15);
  if (!textLabel_ && !detailTextLabel_) return;
  // A detail label without a text label lays out as beside an empty one.
  textLabel();
  Size title = textLabel_->sizeThatFits({width, c.size.height});
  bool hasDetail = detailTextLabel_ && !detailTextLabel_->text().empty();
  if (style_ == TableViewCellStyle::Subtitle && hasDetail) {
    Size detail = detailTextLabel_->sizeThatFits({width, c.size.height});
    // Both lines are centred as one block: in height 44, a title of 22 and a detail of 15 give top
    // 3, so the detail starts at 25.
    double top = std::floor((c.size.height - title.height - detail.height) / 2);
    textLabel_->setFrame(Rect(x, top, std::min(width, title.width), title.height));
    detailTextLabel_->setFrame(Rect(x, top + title.height, std::min(width, detail.width), detail.height));
  } else if ((style_ == TableViewCellStyle::Value1 || style_ == TableViewCellStyle::Value2) && hasDetail) {
    Size detail = detailTextLabel_->sizeThatFits({width, c.size.height});
    // The detail may take at most half the width, and the title gets the rest less a gap of 8.
    // With width 290, a detail of 200 is cut to 145 and the title may use up to 137.
    double dw = std::min(detail.width, width / 2);
    double tw = std::min(title.width, width - dw - 8);
    textLabel_->setFrame(Rect(x, std::floor((c.size.height - title.height) / 2), tw, title.height));
    detailTextLabel_->setFrame(Rect(c.size.width - 15 - dw, std::floor((c.size.height - detail.height) / 2), dw,
                                    detail.height));
  } else {
    textLabel_->setFrame(Rect(x, std::floor((c.size.height - title.height) / 2), width, title.height));
    // An empty detail gets an empty frame, so the area from an earlier layout is not kept and the
    // title is centred alone.
    if (detailTextLabel_) detailTextLabel_->setFrame(Rect());
  }
}

void TableViewCell::drawRect(GraphicsContext& context, const Rect&) {
  if (!separatorVisible_) return;
  Rect b = bounds();
  context.setFillColor(separatorColor_);
  // A line half a point high along the bottom edge. In a 320 by 44 row with the default inset it
  // runs from x 15 to 320 at y 43.5.
  context.fillRect(Rect(separatorInset_.left, b.size.height - 0.5,
                        std::max(0.0, b.size.width - separatorInset_.left - separatorInset_.right), 0.5));
}

}  // namespace platform
