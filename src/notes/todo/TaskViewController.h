#pragma once
// The current guide's to-do list: add items through the to-do sheet, tick them off, edit their titles,
// drag them into another order, clear the completed ones and open the guide object an item refers to.
// Every change is saved at once from the client and handed to the to-do sync for upload; the list is read
// again after each add, edit and clear, and when the sync brings changes down or the user signs out.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/ModularViewController.h"
#include "notes/todo/TaskCreationSheetDelegate.h"
#include "notes/todo/TaskTableCellDelegate.h"
#include "platform/kit/TableView.h"

namespace platform {
class Button;
class ImageView;
class Label;
class View;
}  // namespace platform

namespace kestroval {

class KTFooterButton;
class KTTodo;
class KTTodoList;
class TaskCreationViewController;
class TaskTableCell;

class TaskViewController : public ModularViewController,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate,
                           public TaskTableCellDelegate,
                           public TaskCreationSheetDelegate {
 public:
  static constexpr const char* kClassName = "TaskViewController";
  static constexpr double kHeaderBarHeight = 44;
  static constexpr double kAddBarHeight = 60;
  static constexpr double kEditModeDuration = 0.3;
  static constexpr double kDisabledClearAlpha = 0.5;
  static constexpr double kHighlightClearDelay = 1.0;
  // The empty list's title, and the sentence that stands in the room of its two lines while the person's
  // to-dos cannot be read.
  static constexpr double kNoTodosTitleHeight = 50;
  static constexpr double kHeldTodosTextHeight = 92;

  TaskViewController();
  ~TaskViewController() override;

  void setupWithParameters(const KTParameters& parameters) override;
  void loadView() override;
  void viewDidLoad() override;
  void applyTheme(const KTTheme& theme) override;
  void configureContextMenu() override;
  bool canSwipeBodyToRevealContextMenu() const override { return true; }

  void localize();
  void setUpButtons();
  void reloadData();
  void addNewTaskButtonPressed();
  void clearCompletedTasksButtonPressed();
  void editTasks();
  void enableEdit(bool enable);
  void removeCellHighlight(const std::shared_ptr<platform::TableViewCell>& cell);

  // The sheet's questions and answers.
  void taskCreated(const std::shared_ptr<KTTodo>& task) override;
  void taskEdited(const std::shared_ptr<KTTodo>& task) override;
  void taskCreationCancelled() override {}
  int32_t newTaskRankForTaskListGUID(const std::string& todoListId) override;
  // A row's.
  void taskStateDidChangeToAtIndexPath(bool completed, const platform::IndexPath& indexPath) override;
  void editTaskAtIndexPath(const platform::IndexPath& indexPath) override;

  int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                          const platform::IndexPath& indexPath) override;
  bool tableViewCanMoveRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return true; }
  void tableViewMoveRowAtIndexPathToIndexPath(platform::TableView& tableView, const platform::IndexPath& from,
                                              const platform::IndexPath& to) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& tableView,
                                                         const platform::IndexPath& indexPath) override;
  // Rows are measured as they come into view: a list of thousands is not wrapped with pango on opening.
  std::optional<double> tableViewEstimatedHeightForRowAtIndexPath(platform::TableView& tableView,
                                                                  const platform::IndexPath& indexPath) override;
  platform::TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(platform::TableView&,
                                                                            const platform::IndexPath&) override {
    return platform::TableViewCellEditingStyle::None;
  }
  void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

  const std::vector<std::shared_ptr<KTTodo>>& taskCache() const { return taskCache_; }
  const std::shared_ptr<KTTodoList>& taskList() const { return taskList_; }
  const std::shared_ptr<TaskCreationViewController>& taskCreationVc() const { return taskCreationVc_; }
  bool isEditEnabled() const { return isEditEnabled_; }

  std::shared_ptr<platform::Label> noTodoLabel() const { return noTodoLabel_; }
  std::shared_ptr<platform::Button> clearCompletedButton() const { return clearCompletedButton_; }
  std::shared_ptr<platform::Button> editButton() const { return editButton_; }
  std::shared_ptr<platform::TableView> tableView() const { return tableView_; }
  std::shared_ptr<platform::View> noTasksView() const { return noTasksView_; }
  std::shared_ptr<platform::ImageView> headerBgd() const { return headerBgd_; }
  std::shared_ptr<platform::View> headerKeyline() const { return headerKeyline_; }
  std::shared_ptr<platform::View> headerShadow() const { return headerShadow_; }
  std::shared_ptr<platform::View> addNewView() const { return addNewView_; }
  std::shared_ptr<platform::View> tabBarView() const { return tabBarView_; }
  std::shared_ptr<KTFooterButton> addTaskButton() const { return addTaskButton_; }
  std::shared_ptr<platform::Label> addSomeBelowLabel() const { return addSomeBelowLabel_; }

 private:
  std::shared_ptr<TaskViewController> self();
  void syncUp();
  void openEditSheetForRow(int row);

  std::shared_ptr<platform::Label> noTodoLabel_;
  std::shared_ptr<platform::Button> clearCompletedButton_;
  std::shared_ptr<platform::Button> editButton_;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<platform::View> noTasksView_;
  std::vector<std::shared_ptr<KTTodo>> taskCache_;
  std::shared_ptr<KTTodoList> taskList_;
  std::shared_ptr<TaskCreationViewController> taskCreationVc_;
  bool isEditEnabled_ = false;
  std::shared_ptr<platform::ImageView> headerBgd_;
  std::shared_ptr<platform::View> headerKeyline_;
  std::shared_ptr<platform::View> headerShadow_;
  std::shared_ptr<platform::View> addNewView_;
  std::shared_ptr<platform::View> tabBarView_;
  std::shared_ptr<KTFooterButton> addTaskButton_;
  std::shared_ptr<platform::Label> addSomeBelowLabel_;
  std::vector<std::shared_ptr<void>> observers_;
};

}  // namespace kestroval
