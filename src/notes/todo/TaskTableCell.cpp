/*
 * Draws one to-do item as a table row and measures how high that row must be. The height methods
 * are static and need no cell; layoutSubviews measures with the same functions, so the reserved
 * height and the label frames agree while both get the same width. setTaskDelegate stores the item
 * and has updateViews copy its state into the views. A press on the round button changes the item
 * itself, then tells the weakly held delegate.
 */
#include "notes/todo/TaskTableCell.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/KTTodo.h"
#include "notes/todo/TaskTableCellDelegate.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

using platform::Rect;

constexpr double kRadioSize = 30;
constexpr double kRadioLeft = 12;
constexpr double kArrowWidth = 9;
constexpr double kArrowHeight = 14;

platform::Font taskTitleFont() { return platform::Font::fontWithName("HelveticaNeue-Medium", 16); }
platform::Font taskAttachmentFont() { return platform::Font::fontWithName("HelveticaNeue-Light", 12); }

// Missing or empty text takes no room, so a row without an attachment gets no blank line. Other
// text is wrapped to the row width less kTextInset, with no limit on height: a 320 point table
// wraps at 240. The width does not go below zero.
double wrappedHeight(const std::optional<std::string>& text, const platform::Font& font, double tableViewWidth) {
  if (!text || text->empty()) return 0;
  return ktSizeWithFontConstrainedToSize(*text, font,
                                         {std::max(0.0, tableViewWidth - TaskTableCell::kTextInset),
                                          std::numeric_limits<double>::max()})
      .height;
}

}  // namespace

// setUp is a separate step because it calls shared_from_this, which needs a shared pointer that
// already owns the cell; during the constructor there is none. Without setUp the cell has none of
// its labels and buttons.
std::shared_ptr<TaskTableCell> TaskTableCell::create() {
  auto cell = View::make<TaskTableCell>(std::string(kReuseIdentifier));
  cell->setUp();
  return cell;
}

TaskTableCell::TaskTableCell(const std::string& reuseIdentifier)
    : TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

void TaskTableCell::setUp() {
  setFrame(Rect(0, 0, 320, kMinimumHeight));
  radioButton_ = platform::Button::create(Rect(kRadioLeft, kTextTop, kRadioSize, kRadioSize));
  radioButton_->setImageForState(platform::Image::imageNamed("radio_button_bgd"), platform::ControlState::Normal);
  radioButton_->setImageForState(platform::Image::imageNamed("radio_button_checked"), platform::ControlState::Selected);
  // A ticked button under the finger is in both states at once, so the pair has its own entry,
  // which keeps the tick showing.
  radioButton_->setImageForState(platform::Image::imageNamed("radio_button_checked"),
                                 platform::ControlState::Selected | platform::ControlState::Highlighted);
  subjectLabel_ = platform::Label::create(Rect(kTextLeft, kTextTop, 320 - kTextInset, kMinimumTitleHeight));
  subjectLabel_->setFont(taskTitleFont());
  subjectLabel_->setNumberOfLines(0);
  subjectLabel_->setBackgroundColor(platform::Color::clearColor());
  attachmentLabel_ = platform::Label::create(Rect(kTextLeft, kTextTop + kMinimumTitleHeight, 320 - kTextInset, 0));
  attachmentLabel_->setFont(taskAttachmentFont());
  attachmentLabel_->setNumberOfLines(0);
  attachmentLabel_->setBackgroundColor(platform::Color::clearColor());
  arrow_ = platform::ImageView::create(Rect(320 - 22, (kMinimumHeight - kArrowHeight) / 2, kArrowWidth, kArrowHeight));
  arrow_->setImage(platform::Image::imageNamed("table-row-arrow"));
  arrow_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{radioButton_, subjectLabel_, attachmentLabel_, arrow_})
    contentView()->addSubview(view);
  setBackgroundView(platform::View::create(bounds()));
  std::weak_ptr<TaskTableCell> weak = std::static_pointer_cast<TaskTableCell>(shared_from_this());
  radioButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto self = weak.lock()) self->radioButtonPushed();
      },
      platform::ControlEvents::TouchUpInside);
}

double TaskTableCell::heightForTitleTableViewWidth(const std::optional<std::string>& title, double tableViewWidth) {
  return wrappedHeight(title, taskTitleFont(), tableViewWidth);
}

double TaskTableCell::heightForAttachmentTableViewWidth(const std::optional<std::string>& attachment,
                                                        double tableViewWidth) {
  return wrappedHeight(attachment, taskAttachmentFont(), tableViewWidth);
}

// The texts plus the padding, at least kMinimumHeight, rounded up so that no fraction of a line is
// cut. Text heights of 19.2 and 14.4 give 33.6 + 20 = 53.6, so 54; the title alone gives 39.2,
// raised to 50.
double TaskTableCell::heightForCellWithTaskTableViewWidth(const KTTodo& task, double tableViewWidth) {
  const double texts = heightForTitleTableViewWidth(task.title(), tableViewWidth) +
                       heightForAttachmentTableViewWidth(task.attachmentName(), tableViewWidth);
  return std::ceil(std::max(kMinimumHeight, texts + kVerticalPadding));
}

void TaskTableCell::setTaskDelegate(std::shared_ptr<KTTodo> task, std::weak_ptr<TaskTableCellDelegate> delegate) {
  task_ = std::move(task);
  delegate_ = std::move(delegate);
  updateViews();
}

bool TaskTableCell::hasAttachmentLink() const {
  auto url = task_ ? task_->attachmentURL() : std::nullopt;
  return url && !url->empty();
}

// The item is flipped before the delegate is told, because the screen saves the item as it then
// stands. A row emptied by prepareForReuse has no item and ignores the press.
void TaskTableCell::radioButtonPushed() {
  if (!task_) return;
  task_->setCompleted(!task_->isCompleted());
  radioButton_->setSelected(task_->isCompleted());
  if (auto delegate = delegate_.lock()) delegate->taskStateDidChangeToAtIndexPath(radioButton_->isSelected(), indexPath_);
  updateViews();
}

std::shared_ptr<platform::TableView> TaskTableCell::enclosingTableView() const {
  for (auto view = superview(); view; view = view->superview()) {
    if (auto table = std::dynamic_pointer_cast<platform::TableView>(view)) return table;
  }
  return nullptr;
}

void TaskTableCell::editTask() {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  auto table = enclosingTableView();
  auto path = table ? table->indexPathForCell(*this) : std::nullopt;
  // The table's own answer comes first, because rows can be moved after indexPath_ was set; the
  // stored path serves when the table is absent or gives none.
  delegate->editTaskAtIndexPath(path.value_or(indexPath_));
}

// Grey selection is needed here even for an item without a link, because a tap while editing opens
// the title sheet. Call this after setTaskDelegate, whose updateViews sets the arrow and the style
// itself.
void TaskTableCell::enableEdit() {
  editMode_ = true;
  arrow_->setHidden(true);
  setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
}

void TaskTableCell::disableEdit() {
  editMode_ = false;
  const bool link = hasAttachmentLink();
  arrow_->setHidden(!link);
  setSelectionStyle(link ? platform::TableViewCellSelectionStyle::Gray : platform::TableViewCellSelectionStyle::None);
}

// A reused cell comes through here with another item, so both branches below set the arrow and the
// style in full; a value left out would remain from the former item.
void TaskTableCell::updateViews() {
  const auto attachment = task_ ? task_->attachmentName() : std::nullopt;
  subjectLabel_->setText(task_ ? task_->title().value_or("") : std::string());
  radioButton_->setSelected(task_ && task_->isCompleted());
  attachmentLabel_->setText(attachment.value_or(""));
  setAccessibilityLabel(attachment.value_or(""));
  if (hasAttachmentLink() && !editMode_) {
    arrow_->setHidden(false);
    setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
  } else {
    arrow_->setHidden(true);
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  }
  const double alpha = task_ && task_->isCompleted() ? kCompletedAlpha : 1.0;
  subjectLabel_->setAlpha(alpha);
  attachmentLabel_->setAlpha(alpha);
  setNeedsLayout();
}

void TaskTableCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const double width = bounds().size.width;
  const double title = heightForTitleTableViewWidth(subjectLabel_->text(), width);
  const double attachment = heightForAttachmentTableViewWidth(attachmentLabel_->text(), width);
  Rect subject = subjectLabel_->frame();
  subject.origin.y = kTextTop;
  subject.size.width = width - kTextInset;
  // Without an attachment the title's frame is at least as tall as the round button beside it, 30
  // points. With one, the title takes its exact height and the attachment follows directly: a 19.2
  // point title puts it at 10 + 19.2 = 29.2.
  subject.size.height = attachmentLabel_->text().empty() ? std::max(title, kMinimumTitleHeight) : title;
  subjectLabel_->setFrame(subject);
  Rect below = attachmentLabel_->frame();
  below.origin.y = kTextTop + title;
  below.size.width = width - kTextInset;
  below.size.height = attachment;
  attachmentLabel_->setFrame(below);
  Rect mark = arrow_->frame();
  mark.origin = {contentView()->bounds().size.width - 22, std::floor((bounds().size.height - kArrowHeight) / 2)};
  arrow_->setFrame(mark);
  applyTheme();
}

void TaskTableCell::applyTheme() {
  auto theme = KTThemeManager::sharedManager().currentTheme();
  if (!theme) return;
  if (auto c = theme->color(KTTheme::ColorName::row_bgd)) {
    setBackgroundColor(*c);
    if (auto background = backgroundView()) background->setBackgroundColor(*c);
  }
  if (auto c = theme->color(KTTheme::ColorName::row_main_text)) {
    subjectLabel_->setTextColor(*c);
    subjectLabel_->setHighlightedTextColor(*c);
  }
  if (auto c = theme->color(KTTheme::ColorName::row_sub_text)) {
    attachmentLabel_->setTextColor(*c);
    attachmentLabel_->setHighlightedTextColor(*c);
  }
}

void TaskTableCell::setHighlighted(bool highlighted, bool animated) {
  TableViewCell::setHighlighted(highlighted, animated);
  // Set after the base call, so that a press on the row does not show as one on the button.
  radioButton_->setHighlighted(false);
}

void TaskTableCell::prepareForReuse() {
  TableViewCell::prepareForReuse();
  task_.reset();
  editMode_ = false;
}

}  // namespace kestroval
