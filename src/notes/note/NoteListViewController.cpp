/*
 * Shows the open guide's notes in a table, with a footer button for a new note and a covering view
 * for when there are none. Each appearance reads the notes again into notes_, which feeds the
 * table, and then decides whether the cover shows. Adding a note and tapping a row both push the
 * editor, told apart by the object type and id handed to it. Sharing starts from a row in the
 * context drawer and deleting from a cell's own menu. Notes that could not be read are kept apart
 * from an empty list throughout.
 */
#include "notes/note/NoteListViewController.h"

#include <nlohmann/json.hpp>

#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTScreenShell.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/SQLManager.h"
#include "home/drawer/ContextMenuNavController.h"
#include "home/drawer/ContextMenuViewController.h"
#include "notes/note/NoteViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/TableViewCell.h"
#include "service/KTUserUtilities.h"
#include "ui/KTFloatingButton.h"
#include "ui/HeldPersonalData.h"
#include "ui/KTFooterButton.h"
#include "ui/KTObjectLink.h"
#include "ui/KTTheme.h"
#include "ui/NoteTexts.h"

namespace kestroval {

namespace {

// Gives 0 when no guide is open. Loading the list and compiling the share text both use this id,
// so they speak of the same guide.
int64_t openGuideId() {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  return guide ? guide->id : 0;
}

}  // namespace

// The controller has to be owned by a shared_ptr from the start, because loadView and other
// methods call shared_from_this.
std::shared_ptr<NoteListViewController> NoteListViewController::create() {
  return std::shared_ptr<NoteListViewController>(new NoteListViewController());
}

// Builds the table, the footer under it and the cover for an empty list. Texts follow in
// viewDidLoad and colours in applyTheme, both of which use these views without a null check.
void NoteListViewController::loadView() {
  ModularViewController::loadView();
  const platform::Rect b = view()->bounds();
  auto self = std::static_pointer_cast<NoteListViewController>(shared_from_this());
  // The button handlers hold this weak pointer, because the controller owns the buttons: a strong
  // one would make a cycle and keep the screen alive for good.
  std::weak_ptr<NoteListViewController> weak = self;

  notesTableView_ = platform::TableView::create(platform::Rect(0, 0, b.size.width, b.size.height - kFooterHeight));
  notesTableView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  notesTableView_->setDataSource(self);
  notesTableView_->setDelegate(self);
  view()->addSubview(notesTableView_);

  addNewNoteButton_ = KTFooterButton::create(platform::Rect(0, b.size.height - kFooterHeight, b.size.width, kFooterHeight));
  // The flexible top margin keeps the footer at the bottom edge when the view's height changes,
  // while the table above takes up the difference.
  addNewNoteButton_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  addNewNoteButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto s = weak.lock()) s->addNewNoteButtonPressed();
      },
      platform::ControlEvents::TouchUpInside);
  view()->addSubview(addNewNoteButton_);

  // Same frame as the table and added after it, so it hides the table when shown but leaves the
  // footer button in reach.
  emptyNotesView_ = platform::View::create(notesTableView_->frame());
  emptyNotesView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  // Label and button are placed around the middle: with a height of 400 the middle is 200, the
  // label runs from 110 to 170 and the button starts at 190.
  const double middle = emptyNotesView_->bounds().size.height / 2;
  emptyNotesLabel_ = platform::Label::create(platform::Rect(20, middle - 90, b.size.width - 40, 60));
  emptyNotesLabel_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  emptyNotesLabel_->setNumberOfLines(0);
  emptyNotesLabel_->setTextAlignment(platform::TextAlignment::Center);
  emptyNotesLabel_->setFont(platform::Font::systemFontOfSize(17));
  emptyNotesLabel_->setBackgroundColor(platform::Color::clearColor());
  emptyNotesButton_ = KTFloatingButton::create(
      platform::Rect((b.size.width - kEmptyButtonWidth) / 2, middle - 10, kEmptyButtonWidth, kEmptyButtonHeight));
  // Made as its layout would load it: the touch look and the theme's floating-button title colours.
  emptyNotesButton_->awakeFromNib();
  // Both side margins flex and the width does not, so the button stays centred when the view gets
  // wider.
  emptyNotesButton_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin |
                                         platform::Autoresizing::FlexibleRightMargin);
  emptyNotesButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto s = weak.lock()) s->addNewNoteButtonPressed();
      },
      platform::ControlEvents::TouchUpInside);
  emptyNotesView_->addSubview(emptyNotesLabel_);
  emptyNotesView_->addSubview(emptyNotesButton_);
  view()->addSubview(emptyNotesView_);
}

void NoteListViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  // The notes are read when the list shows (viewWillAppear), each time it shows.
  notesTableView_->registerClassForCellReuseIdentifier([](const std::string&) { return NoteTableCell::create(); },
                                                       NoteTableCell::kReuseIdentifier);
  addNewNoteButton_->setTitleForState(platform::localizedString("ADD_NEW_NOTE"), platform::ControlState::Normal);
  emptyNotesLabel_->setText(platform::localizedString("EMPTY_NOTE_MESSAGE"));
  // A title among the launch parameters takes precedence over the standard one.
  if (!launchParams().contains("title")) setTitle(platform::localizedString("NOTES"));
  if (auto image = platform::Image::imageNamed("floating_button_bgd_up_stretchable")) {
    // The caps of 9 keep the image's corners in shape while the rest stretches to the button's
    // size. Both states get the same image, so the background does not change under a touch.
    auto stretched = image->stretchableImageWithLeftCapWidthTopCapHeight(9, 9);
    emptyNotesButton_->setBackgroundImageForState(stretched, platform::ControlState::Normal);
    emptyNotesButton_->setBackgroundImageForState(stretched, platform::ControlState::Highlighted);
  }
  emptyNotesButton_->setTitleForState(platform::localizedString("CREATE_NOTE"), platform::ControlState::Normal);
}

// Each colour is optional, and one the theme lacks leaves the present colour alone. The cover gets
// the background colour as well as the main view, since it lies over the table.
void NoteListViewController::applyTheme(const KTTheme& theme) {
  if (auto c = theme.app_bgd()) {
    view()->setBackgroundColor(*c);
    emptyNotesView_->setBackgroundColor(*c);
  }
  if (auto c = theme.text_main()) emptyNotesLabel_->setTextColor(*c);
  // The footer reads like the header, as the other screens' bottom bars do.
  if (auto c = theme.header_bgd()) addNewNoteButton_->setBackgroundColor(*c);
}

// The order matters: the check for an empty list looks at what reloadData has just read.
void NoteListViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  reloadData();
  checkForEmptyNotesList();
}

void NoteListViewController::reloadData() {
  notes_.load(openGuideId());
  // The notes can be loaded before the view exists; there is then no table to refresh.
  if (notesTableView_) notesTableView_->reloadData();
}

// Chooses between three states: notes present (cover hidden), none stored (message and create
// button), and notes held back (the reason, without the button). The text is set again each time,
// since an earlier call may have left the other one.
void NoteListViewController::checkForEmptyNotesList() {
  if (!emptyNotesView_) return;
  emptyNotesView_->setHidden(!notes_.empty());
  // Notes that cannot be read are not "no notes": the list says why, and offers no note it could not keep.
  const bool held = notesAreHeld();
  emptyNotesLabel_->setText(held ? HeldPersonalData::cannotBeShownText(HeldPersonalData::Kind::Notes)
                                 : platform::localizedString("EMPTY_NOTE_MESSAGE"));
  emptyNotesButton_->setHidden(held);
}

// Both conditions count: a read that failed while nothing is held gets the ordinary empty message.
bool NoteListViewController::notesAreHeld() const { return notes_.readFailed() && HeldPersonalData::held(); }

void NoteListViewController::configureContextMenu() {
  ModularViewController::configureContextMenu();
  // The drawer may keep the row longer than this screen lives, so its action holds the list
  // weakly.
  std::weak_ptr<NoteListViewController> weak = std::static_pointer_cast<NoteListViewController>(shared_from_this());
  shareMenuItem_ = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      platform::localizedString("SHARE_ALL_NOTES"), std::nullopt, std::nullopt, platform::Image::imageNamed("share"),
      weak, [weak](KTObjectLink&) {
        if (auto self = weak.lock()) self->shareNotesPressed();
      });
  // The drawer acts inside itself for rows that carry this flag; this row's sheet comes up over the list
  // once the drawer has slid away, so it goes without.
  shareMenuItem_->setClosesContextMenu(false);
  if (auto drawer = KTScreenShell::drawer()) {
    drawer->addShareMenuItemMenuTitleMenuItems(shareMenuItem_, title(), std::vector<std::shared_ptr<KTObjectLink>>{});
  }
}

// Reads the notes from the database instead of using notes_. Notes with missing or whitespace-only
// content are left out, and the rest are joined in the order the database returns them.
std::string NoteListViewController::compileAllNotes() const {
  std::string text;
  for (const auto& note : SQLManager::sharedSQLManager().getNotesForGuideID(openGuideId())) {
    if (platform::trimmingWhitespaceAndNewlines(note.content.value_or("")).empty()) continue;
    text += emailBodyString(note);
  }
  return text;
}

// Finds the view the share popover points at: the drawer's selected row if it is in a window,
// otherwise the view of the right bar button. The result can be null when neither exists.
std::shared_ptr<platform::View> NoteListViewController::shareAnchor() {
  auto drawer = std::dynamic_pointer_cast<ContextMenuNavController>(KTScreenShell::drawer());
  auto menu = drawer ? drawer->contextMenu() : nullptr;
  auto row = menu ? menu->getSelectedTableCell() : nullptr;
  if (row && row->window()) return row;
  // On a tablet the drawer's popover has closed before its row acts: the popover points at the button
  // that opened the drawer instead.
  auto item = navigationItem()->rightBarButtonItem();
  return item ? item->view() : row;
}

void NoteListViewController::shareNotesPressed() {
  // Tested before emptiness, because a failed read with an empty list would otherwise be reported
  // as having no notes to share.
  if (notesAreHeld()) {
    platform::AlertView::create(platform::localizedString("NOTES"),
                                HeldPersonalData::cannotBeShownText(HeldPersonalData::Kind::Notes), {},
                                platform::localizedString("OK"))
        ->show();
    return;
  }
  if (notes_.empty()) {
    platform::AlertView::create(platform::localizedString("NO_NOTES_TO_SHARE_TITLE"),
                                platform::localizedString("NO_NOTES_TO_SHARE_MSG"), {},
                                platform::localizedString("OK"))
        ->show();
    return;
  }
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  const std::string subject = platform::stringWithObjectFormat(platform::localizedString("NOTES_EMAIL_SUBJECT"),
                                                               {guide ? guide->name.value_or("") : ""});
  // The sheet is kept in a member so that its popover can be released when the dismissal is
  // reported to this controller.
  shareSheet_ = NoteShareSheet::present(compileAllNotes(), subject, "Notes", navigationController(), shareAnchor(),
                                        std::static_pointer_cast<NoteListViewController>(shared_from_this()));
}

void NoteListViewController::popoverControllerDidDismissPopover(platform::PopoverController&) {
  shareSheet_.popover.reset();
}

void NoteListViewController::openEditorWithParameters(const KTParameters& parameters) {
  auto editor = NoteViewController::create();
  // The parameters go in before the push, so the editor knows its note by the time it is shown.
  // Without a navigation controller the editor is simply dropped.
  editor->setupWithParameters(parameters);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(editor, true);
}

void NoteListViewController::addNewNoteButtonPressed() {
  // Nothing typed could be kept: the tap itself says so, before anything is typed.
  if (HeldPersonalData::tellNotKept(HeldPersonalData::Kind::Notes)) return;
  // A fresh id marks the note as new. Nothing is stored here, and the list picks up a saved note
  // when it next appears.
  openEditorWithParameters({{"objectType", std::to_string(KTNote::kObjectTypeFree)},
                            {"objectID", KTUserUtilities::generateGUID()}});
}

int NoteListViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) {
  return static_cast<int>(notes_.size());
}

// The row number is the index into notes_, so the table has to be refreshed whenever notes_
// changes. The delegates are set on every pass, as the cell may be new or reused.
std::shared_ptr<platform::TableViewCell> NoteListViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<NoteTableCell>(
      table.dequeueReusableCellWithIdentifier(NoteTableCell::kReuseIdentifier));
  if (!cell) cell = NoteTableCell::create();
  cell->layoutCellWithNote(notes_.at(static_cast<size_t>(path.row)));
  auto self = std::static_pointer_cast<NoteListViewController>(shared_from_this());
  cell->setDelegate(self);
  cell->setTableCellDelegate(self);
  return cell;
}

std::optional<double> NoteListViewController::tableViewHeightForRowAtIndexPath(platform::TableView&,
                                                                              const platform::IndexPath&) {
  return NoteTableCell::kRowHeight;
}

void NoteListViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& table,
                                                              const platform::IndexPath& path) {
  // The row does not stay marked once its note is open: the list is read again when it shows.
  table.deselectRowAtIndexPathAnimated(path, true);
  // The reference points into notes_, which a reload replaces; the values needed are copied into
  // the parameters at once.
  const KTNote& note = notes_.at(static_cast<size_t>(path.row));
  openEditorWithParameters({{"objectType", std::to_string(note.objectType)}, {"objectID", note.objectID.value_or("")}});
}

// Keeps at most one row menu open: the cell opened earlier is closed before the new one is
// remembered. The memory is weak, so a cell the table has let go counts as none.
void NoteListViewController::contextMenuCellWillShowMenu(ContextMenuTableViewCell& cell) {
  auto expanded = expandedNoteTableCell_.lock();
  if (expanded && expanded.get() != &cell) expanded->setMenuViewHiddenAnimatedCompletionHandler(true, true);
  expandedNoteTableCell_ = std::dynamic_pointer_cast<NoteTableCell>(cell.shared_from_this());
}

void NoteListViewController::contextMenuCellDidHideMenu(ContextMenuTableViewCell& cell) {
  // Only the remembered cell clears the memory. If row A closes because row B opened, a late
  // report from A does not match B and leaves it in place.
  if (expandedNoteTableCell_.lock().get() == &cell) expandedNoteTableCell_.reset();
}

// Deletes from the database first and changes the table only after reading the notes back, so the
// rows show what is stored.
void NoteListViewController::deletePressedOnNote(NoteTableCell& cell) {
  cell.setMenuViewHiddenAnimatedCompletionHandler(true, true);
  auto path = notesTableView_->indexPathForCell(cell);
  // The cell may no longer have a place in the table, or its row may lie past the end of the list;
  // nothing is deleted then.
  if (!path || path->row >= static_cast<int>(notes_.size())) return;
  const size_t before = notes_.size();
  if (!SQLManager::sharedSQLManager().deleteNote(notes_.at(static_cast<size_t>(path->row)))) {
    // The note is still stored: its row stays, and the person is told it was not deleted.
    KT_LOG("the note could not be deleted");
    // The general alert is for failures that HeldPersonalData has not already explained, so the
    // person sees one message, not two.
    if (!HeldPersonalData::tellNotDeleted(HeldPersonalData::Kind::Notes)) {
      platform::AlertView::create(platform::localizedString("NOTE_NOT_DELETED_TITLE"),
                                  platform::localizedString("NOTE_NOT_DELETED_MSG"), {}, platform::localizedString("OK"))
          ->show();
    }
    return;
  }
  // The list is loaded before the row is removed, because the table's row count comes from notes_
  // and must already match. With 5 notes before and 4 now, 4 + 1 equals 5 and the row fades out;
  // any other count reloads the whole table.
  notes_.load(openGuideId());
  if (notes_.size() + 1 == before) {
    notesTableView_->deleteRowsAtIndexPathsWithRowAnimation({*path}, platform::TableViewRowAnimation::Fade);
  } else {
    // The delete did not happen (or the list changed under it): show what is stored.
    notesTableView_->reloadData();
  }
  // Brings up the cover when the last note has gone.
  checkForEmptyNotesList();
}

}  // namespace kestroval
