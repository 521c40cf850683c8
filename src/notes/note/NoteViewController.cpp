/*
 * Edits one text in one of three modes: the note of a user connection, a stored note, or a new
 * note not stored yet. viewDidLoad picks the mode through renderView from what was set up before,
 * then keeps the text as the baseline for unsaved changes. pop compares the page with that
 * baseline and may ask first, while saving, discarding and deleting leave through
 * popWithoutAsking. A failed save or delete of a stored note keeps the editor open. The keyboard's
 * notifications change the page's insets and swap the bar button.
 */
#include "notes/note/NoteViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "app/AnalyticsEvents.h"
#include "app/screens/KTDevice.h"
#include "app/screens/KTTitledBarButtonItem.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/KTSyncObject.h"
#include "data/KTUserConnection.h"
#include "data/SQLManager.h"
#include "notes/note/NoteView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Screen.h"
#include "service/KTUserActions.h"
#include "ui/HeldPersonalData.h"
#include "ui/NoteTexts.h"
#include "ui/KTKitAdditions.h"
#include "ui/KTTheme.h"

namespace kestroval {

namespace {

// Leading digits as a number, as a numeric launch parameter is read; 0 for none.
int leadingInteger(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

// Expects the frame as an array of x, y, width and height. A missing key or another shape gives an
// empty rectangle, and an entry that is not a number counts as 0.
platform::Rect rectFromKeyboardInfo(const platform::Value& info, const char* key) {
  const platform::Value* frame = info.is_object() && info.contains(key) ? &info.at(key) : nullptr;
  if (!frame || !frame->is_array() || frame->size() != 4) return {};
  auto at = [&](size_t i) { return (*frame)[i].is_number() ? (*frame)[i].get<double>() : 0.0; };
  return platform::Rect(at(0), at(1), at(2), at(3));
}

// A quarter of a second stands in when the notification carries no numeric duration.
double keyboardDuration(const platform::Value& info) {
  const char* key = platform::kKeyboardAnimationDurationUserInfoKey;
  return info.is_object() && info.contains(key) && info.at(key).is_number() ? info.at(key).get<double>() : 0.25;
}

const char* noteContentType(int objectType) {
  if (objectType == KTNote::kObjectTypePOI) return "POI";
  if (objectType == KTNote::kObjectTypeEvent) return "Event";
  return "Custom";
}

}  // namespace

std::shared_ptr<NoteViewController> NoteViewController::create() {
  return std::shared_ptr<NoteViewController>(new NoteViewController());
}

// Must run before the view loads to have an effect on the mode. A missing key leaves its member as
// it was, and a type without a leading number reads as 0, which renderView takes as no note to
// look up.
void NoteViewController::setupWithParameters(const KTParameters& parameters) {
  ModalViewController::setupWithParameters(parameters);
  if (auto type = parameters.find("objectType"); type != parameters.end()) objectType_ = leadingInteger(type->second);
  if (auto id = parameters.find("objectID"); id != parameters.end()) objectID_ = id->second;
}

// Before the view exists this only remembers the connection, and renderView fills the page later;
// afterwards the text on the page is replaced at once.
void NoteViewController::setUserConnection(const std::shared_ptr<KTUserConnection>& connection) {
  userConnection_ = connection;
  if (connection && noteTextView_) noteTextView_->setText(connection->note);
}

void NoteViewController::loadView() {
  ModalViewController::loadView();
  const platform::Rect b = view()->bounds();
  // The page ends where the toolbar begins; renderView stretches it to the bottom in the modes
  // that hide the toolbar.
  noteTextView_ = NoteView::create(platform::Rect(0, 0, b.size.width, b.size.height - kToolbarHeight));
  noteTextView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  view()->addSubview(noteTextView_);

  toolbarView_ = platform::View::create(platform::Rect(0, b.size.height - kToolbarHeight, b.size.width, kToolbarHeight));
  toolbarView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  // The editor owns the buttons and they own their handlers, so the handlers hold the editor
  // weakly to avoid a cycle.
  std::weak_ptr<NoteViewController> weak = std::static_pointer_cast<NoteViewController>(shared_from_this());
  exportNoteButton_ = platform::Button::create(platform::Rect(0, 0, kToolbarHeight + 16, kToolbarHeight));
  exportNoteButton_->setImageForState(platform::Image::imageNamed("share"), platform::ControlState::Normal);
  exportNoteButton_->setAccessibilityLabel(platform::localizedString("SHARE"));
  exportNoteButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto self = weak.lock()) self->exportNoteButtonPressed();
      },
      platform::ControlEvents::TouchUpInside);
  deleteNoteButton_ = platform::Button::create(platform::Rect(b.size.width - 100, 0, 100, kToolbarHeight));
  deleteNoteButton_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  deleteNoteButton_->setTitleForState(platform::localizedString("DELETE"), platform::ControlState::Normal);
  deleteNoteButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto self = weak.lock()) self->deleteNoteButtonPressed();
      },
      platform::ControlEvents::TouchUpInside);
  toolbarView_->addSubview(exportNoteButton_);
  toolbarView_->addSubview(deleteNoteButton_);
  view()->addSubview(toolbarView_);
}

void NoteViewController::viewDidLoad() {
  ModalViewController::viewDidLoad();
  // Weak, so that the observers registered below do not keep a closed editor alive.
  std::weak_ptr<NoteViewController> weak = std::static_pointer_cast<NoteViewController>(shared_from_this());
  auto& center = platform::NotificationCenter::defaultCenter();
  keyboardShowObserver_ = center.addObserver(platform::kKeyboardWillShowNotification, nullptr,
                                             [weak](const platform::Notification& n) {
                                               if (auto self = weak.lock()) self->keyboardWillShow(n);
                                             });
  keyboardHideObserver_ = center.addObserver(platform::kKeyboardWillHideNotification, nullptr,
                                             [weak](const platform::Notification& n) {
                                               if (auto self = weak.lock()) self->keyboardWillHide(n);
                                             });
  // This comes first because the title set by updateNavBar depends on the mode, and the baseline
  // below on the text, that renderView puts in place.
  renderView();
  updateNavBar();
  setAllowsInteractivePopGesture(false);
  // Read back from the text view and not from the note, so pop later compares two texts that both
  // came from the view.
  originalNoteText_ = noteTextView_->text();
  platform::EdgeInsets inset = noteTextView_->textContainerInset();
  inset.left = kTextLeftInset;
  inset.right = kTextRightInset;
  noteTextView_->setTextContainerInset(inset);
  noteTextView_->setFont(platform::Font::systemFontOfSize(kFontSize));
}

void NoteViewController::applyTheme(const KTTheme& theme) {
  if (auto c = theme.app_bgd()) view()->setBackgroundColor(*c);
  if (auto c = theme.app_bgd_keyline()) noteTextView_->setLineColor(*c);
  // A clear colour hides the vertical margin line, which NoteView still draws.
  noteTextView_->setMarginLineColor(platform::Color::clearColor());
  if (auto c = theme.text_main()) noteTextView_->setTextColor(*c);
  noteTextView_->setBackgroundColor(platform::Color::clearColor());
  // The toolbar reads like the header above the page.
  if (auto c = theme.header_bgd()) toolbarView_->setBackgroundColor(*c);
  if (auto c = theme.header_text_main()) deleteNoteButton_->setTitleColorForState(*c, platform::ControlState::Normal);
}

void NoteViewController::renderView() {
  // A living connection wins over the object type. With neither, note_ stays empty, the page gets
  // no text and saving has nothing to store.
  if (auto connection = userConnection_.lock()) {
    noteTextView_->setText(connection->note);
    viewMode_ = kViewModeConnection;
  } else if (objectType_ != 0) {
    auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
    const int64_t guideId = guide ? guide->id : 0;
    note_ = SQLManager::sharedSQLManager().getNoteForGuideIDObjectTypeObjectID(guideId, objectType_, objectID_);
    viewMode_ = kViewModeStoredNote;
    if (!note_) {
      // The new note exists only in memory until saveNotes stores it, so leaving without saving
      // creates no row. Its guide id is 0 when no guide is open.
      note_ = KTNote(platform::Value{{"objectID", objectID_}, {"objectType", objectType_}, {"guideID", guideId}});
      viewMode_ = kViewModeNewNote;
    }
    noteTextView_->setText(note_->content.value_or(""));
  }
  // The toolbar's share and delete act on a stored note, so the other modes go without it.
  if (viewMode_ != kViewModeStoredNote) {
    toolbarView_->setHidden(true);
    noteTextView_->setContentInset({});
    // Without the toolbar the page reaches the bottom.
    platform::Rect frame = noteTextView_->frame();
    frame.size.height = view()->bounds().size.height;
    noteTextView_->setFrame(frame);
  }
}

// Called again whenever the keyboard comes or goes. DONE only puts the keyboard away, while SAVE
// stores the text and leaves the editor.
void NoteViewController::updateNavBar() {
  std::weak_ptr<NoteViewController> weak = std::static_pointer_cast<NoteViewController>(shared_from_this());
  if (keyboardVisible_) {
    navigationItem()->setRightBarButtonItem(makeTitledBarButtonItem(platform::localizedString("DONE"), [weak] {
      if (auto self = weak.lock()) self->dismissNoteKeyboard();
    }));
  } else {
    navigationItem()->setRightBarButtonItem(makeTitledBarButtonItem(platform::localizedString("SAVE"), [weak] {
      if (auto self = weak.lock()) self->saveNotes();
    }));
  }
  static const char* const kTitles[] = {"NOTES", "NEW_NOTE", "EDIT_NOTE"};
  // The mode is the index into the titles, and the clamp keeps it within the three: a mode of 5
  // would read as EDIT_NOTE.
  setTitle(platform::localizedString(kTitles[std::clamp(viewMode_, 0, 2)]));
}

void NoteViewController::viewDidAppear(bool animated) {
  ModalViewController::viewDidAppear(animated);
  // Only a new free note opens the keyboard by itself, and it does so here because a view has to
  // be on screen to take the focus.
  if (viewMode_ == kViewModeNewNote && objectType_ == KTNote::kObjectTypeFree) noteTextView_->becomeFirstResponder();
  noteTextView_->setNeedsDisplay();
}

void NoteViewController::viewWillDisappear(bool animated) {
  ModalViewController::viewWillDisappear(animated);
  // This is the navigation controller's own toolbar, not toolbarView_.
  if (auto nav = navigationController()) nav->setToolbarHidden(true, animated);
}

void NoteViewController::dismissNoteKeyboard() {
  if (noteTextView_->isFirstResponder()) noteTextView_->resignFirstResponder();
}

// Returns false only when the database refuses the note, and then the editor stays open. A
// connection's text is handed to the user actions and the editor closes without waiting for the
// outcome.
bool NoteViewController::saveNotes() {
  // noteTextView_ is made in loadView, so the view has to exist before its text is read.
  loadViewIfNeeded();
  const std::string text = noteTextView_->text();
  if (auto connection = userConnection_.lock()) {
    connection->note = text;
    KTUserActions::sharedActions().updateConnectionNoteCompletion(*connection, [](const platform::Value&, const platform::Error*) {});
  } else if (note_) {
    // The changes go into a copy, so after a failed save note_ still matches what is stored.
    KTNote saved = *note_;
    saved.content = text;
    saved.lastUpdated = KTSyncObject::currentTimestamp();
    if (!SQLManager::sharedSQLManager().saveNote(saved)) {
      // The text stays on the page so that nothing typed is lost; the person may try again.
      KT_LOG("the note could not be saved");
      // When this call answers true, the general alert below is skipped, so one failure does not
      // bring up two messages.
      if (HeldPersonalData::tellNotKept(HeldPersonalData::Kind::Notes)) return false;
      saveFailedAlert_ = platform::AlertView::create(platform::localizedString("NOTE_NOT_SAVED_TITLE"),
                                                     platform::localizedString("NOTE_NOT_SAVED_MSG"), {},
                                                     platform::localizedString("OK"));
      saveFailedAlert_->show();
      return false;
    }
    // Reached only after a successful save, so failed attempts are not logged as notes taken.
    note_ = saved;
    AnalyticsEvents::logNoteTaken(noteContentType(objectType_),
                                  objectID_.empty() ? platform::Value() : platform::Value(objectID_));
  }
  // The saved text may still differ from originalNoteText_, so pop would ask about changes that
  // have just been saved.
  popWithoutAsking();
  return true;
}

// The qualified call goes straight to the base class, past the question in this class's own pop.
void NoteViewController::popWithoutAsking() { ModalViewController::pop(); }

void NoteViewController::cancelNotes() { popWithoutAsking(); }

void NoteViewController::pop() {
  loadViewIfNeeded();
  // The texts themselves are compared, so an edit that was typed and then taken back leaves
  // without a question.
  if (noteTextView_->text() == originalNoteText_) {
    popWithoutAsking();
    return;
  }
  saveChangesAlert_ = platform::AlertView::create(
      platform::localizedString("SAVE_NOTE_QUESTION"), "",
      std::static_pointer_cast<NoteViewController>(shared_from_this()), platform::localizedString("NO"),
      {platform::localizedString("YES")});
  saveChangesAlert_->show();
}

void NoteViewController::alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) {
  // Answers count only for the alert now being waited on. It is forgotten before acting, so a
  // second answer from it does nothing.
  if (saveChangesAlert_.get() != &alert) return;
  saveChangesAlert_.reset();
  // YES is the first other button. If that save fails, the editor stays; any other answer drops
  // the changes and leaves.
  if (index == alert.firstOtherButtonIndex()) {
    saveNotes();
  } else {
    popWithoutAsking();
  }
}

// Nothing is deleted here: the sheet's answer arrives in actionSheetClickedButtonAtIndex.
void NoteViewController::deleteNoteButtonPressed() {
  deleteNoteConfirmSheet_ = platform::ActionSheet::create(
      "", std::static_pointer_cast<NoteViewController>(shared_from_this()), platform::localizedString("CANCEL"),
      platform::localizedString("DELETE_NOTE"));
  showInNavController(*deleteNoteConfirmSheet_, navigationController());
}

void NoteViewController::actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) {
  if (deleteNoteConfirmSheet_.get() != &sheet) return;
  deleteNoteConfirmSheet_.reset();
  // Cancelling, or having no note_ as with a connection, leaves everything as it was.
  if (index != sheet.destructiveButtonIndex() || !note_) return;
  if (!SQLManager::sharedSQLManager().deleteNote(*note_)) {
    // The note is still stored: the editor stays on it and says so, instead of closing as if it were gone.
    KT_LOG("the note could not be deleted");
    if (HeldPersonalData::tellNotDeleted(HeldPersonalData::Kind::Notes)) return;
    saveFailedAlert_ = platform::AlertView::create(platform::localizedString("NOTE_NOT_DELETED_TITLE"),
                                                   platform::localizedString("NOTE_NOT_DELETED_MSG"), {},
                                                   platform::localizedString("OK"));
    saveFailedAlert_->show();
    return;
  }
  // Asking here could offer to save unsaved edits, which would write back the note just deleted.
  popWithoutAsking();
}

void NoteViewController::exportNoteButtonPressed() {
  loadViewIfNeeded();
  // A connection's text has no note_ to take a subject from, so it is not shared from here.
  if (!note_) return;
  // What is on the page goes out, saved or not.
  shareSheet_ = NoteShareSheet::present(noteTextView_->text(), emailSubjectString(*note_), "Note",
                                        navigationController(), exportNoteButton_,
                                        std::static_pointer_cast<NoteViewController>(shared_from_this()));
}

// Only the popover is let go; the sheet stays in shareSheet_ until the next share replaces it.
void NoteViewController::popoverControllerDidDismissPopover(platform::PopoverController&) { shareSheet_.popover.reset(); }

// ---- keyboard

platform::Rect NoteViewController::keyboardRectInTextView() const {
  // A null source view means window coordinates, so the result is in the text view's own
  // coordinates, which move with its scrolling.
  platform::Rect rect = noteTextView_->convertRectFromView(keyboardRect_, nullptr);
  // A y of exactly 0 is taken as no usable position, and the keyboard is put at the bottom: a
  // screen height of 800 and a keyboard of 300 give y 500.
  if (rect.origin.y == 0) {
    const platform::Rect screen =
        noteTextView_->convertRectFromView(platform::Screen::mainScreen().bounds(), nullptr);
    rect.origin.y = screen.size.height - rect.size.height;
    rect.origin.x = 0;
  }
  return rect;
}

// Finds the scroll offset that centres the target in a visible strip of the given height without
// running past the content. With content of 1000 and a strip of 300, a target 100 high at y 400
// gives 400 - 100 = 300, while one at y 800 has only 200 below its top and gives 1000 - 300 = 700.
double NoteViewController::idealOffsetForViewSpace(const platform::View& target, double space) const {
  const double contentHeight = noteTextView_->contentSize().height;
  double offset = target.convertRectToView(target.bounds(), noteTextView_.get()).origin.y;
  if (contentHeight - offset < space) {
    offset = contentHeight - space;
  } else {
    if (target.bounds().size.height < space) offset -= std::floor((space - target.bounds().size.height) / 2);
    if (offset + space > contentHeight) offset = contentHeight - space;
  }
  // Content shorter than the strip would give a negative offset, such as 200 - 300 = -100, and
  // stays at the top.
  return std::max(0.0, offset);
}

void NoteViewController::keyboardWillShow(const platform::Notification& notification) {
  keyboardRect_ = rectFromKeyboardInfo(notification.userInfo(), platform::kKeyboardFrameEndUserInfoKey);
  keyboardVisible_ = true;
  // Kept before anything changes, because keyboardWillHide puts this inset back.
  priorInset_ = noteTextView_->contentInset();
  const platform::Rect keyboard = keyboardRectInTextView();
  auto page = noteTextView_;
  const platform::EdgeInsets prior = priorInset_;
  // The height left above the keyboard. The bounds origin is taken off because it moves with
  // scrolling: a keyboard top at 600 with the page scrolled by 100 leaves 500.
  const double space = keyboard.origin.y - page->bounds().origin.y;
  const double offset = idealOffsetForViewSpace(*page, space);
  // The block captures the page and plain values, not the editor, so it does not rely on the
  // editor still being there.
  platform::View::animateWithDuration(keyboardDuration(notification.userInfo()), [page, prior, keyboard, offset] {
    platform::EdgeInsets inset = prior;
    // Only the bottom edge changes, which lets the last lines scroll clear of the keyboard; the
    // other edges keep their earlier values.
    inset.bottom = keyboard.size.height;
    page->setContentInset(inset);
    page->setContentOffset({page->contentOffset().x, offset});
    page->setScrollIndicatorInsets(inset);
  });
  // keyboardVisible_ is already set, so this puts up DONE.
  updateNavBar();
}

// Puts back the insets from before the keyboard came but sets no offset of its own, and the bar
// button returns to SAVE.
void NoteViewController::keyboardWillHide(const platform::Notification& notification) {
  keyboardRect_ = {};
  keyboardVisible_ = false;
  auto page = noteTextView_;
  const platform::EdgeInsets prior = priorInset_;
  platform::View::animateWithDuration(keyboardDuration(notification.userInfo()), [page, prior] {
    page->setContentInset(prior);
    page->setScrollIndicatorInsets(prior);
  });
  updateNavBar();
}

}  // namespace kestroval
