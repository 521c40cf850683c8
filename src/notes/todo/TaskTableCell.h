#pragma once
// One row of the to-do list: a round completion button, the item's title and, under it, the name of the
// guide object it refers to, with an arrow when that object can be opened. A completed item's texts are
// dimmed. The row's height follows its texts.
#include <memory>
#include <optional>
#include <string>

#include "platform/kit/IndexPath.h"
#include "platform/kit/TableViewCell.h"

namespace platform {
class Button;
class ImageView;
class Label;
class TableView;
}  // namespace platform

namespace kestroval {

class KTTodo;
class TaskTableCellDelegate;

class TaskTableCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "TaskTableCell";
  static constexpr double kMinimumHeight = 50;
  static constexpr double kVerticalPadding = 20;
  static constexpr double kTextTop = 10;
  static constexpr double kTextLeft = 50;
  // The texts are this much narrower than the row (the button on the left, the arrow on the right).
  static constexpr double kTextInset = 80;
  static constexpr double kMinimumTitleHeight = 30;
  static constexpr double kCompletedAlpha = 0.65;

  static std::shared_ptr<TaskTableCell> create();
  explicit TaskTableCell(const std::string& reuseIdentifier);

  static double heightForCellWithTaskTableViewWidth(const KTTodo& task, double tableViewWidth);
  static double heightForTitleTableViewWidth(const std::optional<std::string>& title, double tableViewWidth);
  static double heightForAttachmentTableViewWidth(const std::optional<std::string>& attachment, double tableViewWidth);

  void setTaskDelegate(std::shared_ptr<KTTodo> task, std::weak_ptr<TaskTableCellDelegate> delegate);
  const std::shared_ptr<KTTodo>& task() const { return task_; }
  const platform::IndexPath& indexPath() const { return indexPath_; }
  void setIndexPath(const platform::IndexPath& indexPath) { indexPath_ = indexPath; }
  bool editMode() const { return editMode_; }

  void radioButtonPushed();
  // Asks the delegate to edit this row's item, at the row's index path in its table now.
  void editTask();
  void enableEdit();
  void disableEdit();
  void updateViews();
  void applyTheme();
  void layoutSubviews() override;
  void setHighlighted(bool highlighted, bool animated = false) override;
  void prepareForReuse() override;

  std::shared_ptr<platform::Button> radioButton() const { return radioButton_; }
  std::shared_ptr<platform::Label> subjectLabel() const { return subjectLabel_; }
  std::shared_ptr<platform::Label> attachmentLabel() const { return attachmentLabel_; }
  std::shared_ptr<platform::ImageView> arrow() const { return arrow_; }

 private:
  void setUp();
  bool hasAttachmentLink() const;
  std::shared_ptr<platform::TableView> enclosingTableView() const;

  platform::IndexPath indexPath_;
  std::shared_ptr<KTTodo> task_;
  std::weak_ptr<TaskTableCellDelegate> delegate_;
  std::shared_ptr<platform::Button> radioButton_;
  std::shared_ptr<platform::Label> subjectLabel_;
  std::shared_ptr<platform::Label> attachmentLabel_;
  std::shared_ptr<platform::ImageView> arrow_;
  bool editMode_ = false;
};

}  // namespace kestroval
