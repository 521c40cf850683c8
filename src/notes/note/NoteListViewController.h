#pragma once
// The notes of the open guide, newest change first: a row opens a note in the editor, the add button
// starts a new free note, a swipe reveals a row's DELETE button (phones only) and the context menu's
// share entry sends every note with text in one share sheet. While there are no notes an empty view
// with a CREATE_NOTE button covers the list; while another program is using the notes' file it says so
// instead, without the button.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/ModularViewController.h"
#include "data/KTNote.h"
#include "notes/note/NotePages.h"
#include "notes/note/NoteShareSheet.h"
#include "notes/note/NoteTableCell.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/TableView.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace kestroval {

class KTFooterButton;
class KTObjectLink;

class NoteListViewController : public ModularViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public ContextMenuTableViewCellDelegate,
                               public NoteTableCellDelegate,
                               public platform::PopoverControllerDelegate {
 public:
  static constexpr double kFooterHeight = 50;
  static constexpr double kEmptyButtonWidth = 200;
  static constexpr double kEmptyButtonHeight = 44;

  static std::shared_ptr<NoteListViewController> create();

  // The rows' notes, read a page at a time as rows are shown.
  NotePages& notes() { return notes_; }
  std::shared_ptr<platform::TableView> notesTableView() const { return notesTableView_; }
  std::shared_ptr<KTFooterButton> addNewNoteButton() const { return addNewNoteButton_; }
  std::shared_ptr<platform::View> emptyNotesView() const { return emptyNotesView_; }
  std::shared_ptr<platform::Button> emptyNotesButton() const { return emptyNotesButton_; }
  std::shared_ptr<platform::Label> emptyNotesLabel() const { return emptyNotesLabel_; }
  std::shared_ptr<NoteTableCell> expandedNoteTableCell() const { return expandedNoteTableCell_.lock(); }
  std::shared_ptr<platform::PopoverController> exportNotesPopOver() const { return shareSheet_.popover; }
  std::shared_ptr<platform::ActivityViewController> shareSheet() const { return shareSheet_.sheet; }
  // The context menu's share entry made by the last configureContextMenu.
  std::shared_ptr<KTObjectLink> shareMenuItem() const { return shareMenuItem_; }

  void reloadData();
  void checkForEmptyNotesList();
  // Whether the notes could not be read because another program is using their file.
  bool notesAreHeld() const;
  void addNewNoteButtonPressed();
  void shareNotesPressed();
  // Every stored note whose text is not blank, as e-mail blocks in list order.
  std::string compileAllNotes() const;
  void deletePressedOnNote(NoteTableCell& cell) override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void applyTheme(const KTTheme& theme) override;
  void configureContextMenu() override;

  int tableViewNumberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                         const platform::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& table,
                                                        const platform::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

  void contextMenuCellWillShowMenu(ContextMenuTableViewCell& cell) override;
  void contextMenuCellDidHideMenu(ContextMenuTableViewCell& cell) override;
  void popoverControllerDidDismissPopover(platform::PopoverController& popover) override;

 protected:
  NoteListViewController() = default;

 private:
  void openEditorWithParameters(const KTParameters& parameters);
  std::shared_ptr<platform::View> shareAnchor();

  NotePages notes_;
  std::shared_ptr<platform::TableView> notesTableView_;
  std::shared_ptr<KTFooterButton> addNewNoteButton_;
  std::shared_ptr<platform::View> emptyNotesView_;
  std::shared_ptr<platform::Button> emptyNotesButton_;
  std::shared_ptr<platform::Label> emptyNotesLabel_;
  std::weak_ptr<NoteTableCell> expandedNoteTableCell_;
  std::shared_ptr<KTObjectLink> shareMenuItem_;
  NoteShareSheet shareSheet_;
};

}  // namespace kestroval
