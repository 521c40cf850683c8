#pragma once
// The screen on which one note is written: a note of the open guide about an event (type 1), a POI (2)
// or on its own (3), or the private note the signed-in user keeps on a connection. The text sits on a
// ruled page; SAVE stores it (the note in the application database, a connection's note through the
// account actions) and closes the screen, the back button asks before typed text is lost, and a stored
// note has a toolbar to share it through the share sheet or delete it. While the keyboard is up the
// page's bottom inset makes room for it and the right button reads DONE.
#include <memory>
#include <optional>
#include <string>

#include "app/screens/ModalViewController.h"
#include "data/KTNote.h"
#include "notes/note/NoteShareSheet.h"
#include "platform/kit/ActionSheet.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/PopoverController.h"

namespace platform {
class Button;
struct Notification;
}  // namespace platform

namespace kestroval {

class NoteView;
struct KTUserConnection;

class NoteViewController : public ModalViewController,
                           public platform::AlertViewDelegate,
                           public platform::ActionSheetDelegate,
                           public platform::PopoverControllerDelegate {
 public:
  enum ViewMode { kViewModeConnection = 0, kViewModeNewNote = 1, kViewModeStoredNote = 2 };
  static constexpr double kToolbarHeight = 44;
  static constexpr double kTextLeftInset = 20;
  static constexpr double kTextRightInset = 10;
  static constexpr double kFontSize = 18;

  static std::shared_ptr<NoteViewController> create();

  // "objectType" (1, 2 or 3) and "objectID" (an event's or POI's id, or a free note's id).
  void setupWithParameters(const KTParameters& parameters) override;
  // The connection whose note is edited; its note goes into the page at once.
  void setUserConnection(const std::shared_ptr<KTUserConnection>& connection);

  std::shared_ptr<NoteView> noteTextView() const { return noteTextView_; }
  std::shared_ptr<platform::View> toolbarView() const { return toolbarView_; }
  std::shared_ptr<platform::Button> exportNoteButton() const { return exportNoteButton_; }
  std::shared_ptr<platform::Button> deleteNoteButton() const { return deleteNoteButton_; }
  int viewMode() const { return viewMode_; }
  int objectType() const { return objectType_; }
  const std::string& objectID() const { return objectID_; }
  const std::optional<KTNote>& note() const { return note_; }
  const std::string& originalNoteText() const { return originalNoteText_; }
  bool keyboardVisible() const { return keyboardVisible_; }
  platform::Rect keyboardRect() const { return keyboardRect_; }
  platform::EdgeInsets priorInset() const { return priorInset_; }
  std::shared_ptr<platform::ActionSheet> deleteNoteConfirmSheet() const { return deleteNoteConfirmSheet_; }
  std::shared_ptr<platform::AlertView> saveChangesAlert() const { return saveChangesAlert_; }
  std::shared_ptr<platform::PopoverController> exportNotePopOver() const { return shareSheet_.popover; }
  std::shared_ptr<platform::ActivityViewController> shareSheet() const { return shareSheet_.sheet; }

  // SAVE: stores the text and closes the screen. A guide note that could not be stored keeps the screen
  // open with its text and says so; answers whether the text was stored.
  bool saveNotes();
  // The back button: closes at once when the text is unchanged, else asks whether to save.
  void pop() override;
  // Leaves without saving and without asking.
  void cancelNotes();
  void dismissNoteKeyboard();
  void exportNoteButtonPressed();
  void deleteNoteButtonPressed();

  void renderView();
  void updateNavBar();
  // Where the page's content offset goes so that a view of it shows in a space above the keyboard.
  double idealOffsetForViewSpace(const platform::View& view, double space) const;

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void applyTheme(const KTTheme& theme) override;
  // The editor's own items replace the context menu's module part; it adds none.
  void configureContextMenu() override {}

  void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;
  void actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;
  void popoverControllerDidDismissPopover(platform::PopoverController& popover) override;

 protected:
  NoteViewController() = default;

 private:
  void keyboardWillShow(const platform::Notification& notification);
  void keyboardWillHide(const platform::Notification& notification);
  platform::Rect keyboardRectInTextView() const;
  void popWithoutAsking();

  std::shared_ptr<NoteView> noteTextView_;
  std::shared_ptr<platform::View> toolbarView_;
  std::shared_ptr<platform::Button> exportNoteButton_;
  std::shared_ptr<platform::Button> deleteNoteButton_;
  std::weak_ptr<KTUserConnection> userConnection_;
  int objectType_ = 0;
  std::string objectID_;
  std::optional<KTNote> note_;
  int viewMode_ = kViewModeConnection;
  std::string originalNoteText_;
  bool keyboardVisible_ = false;
  platform::Rect keyboardRect_;
  platform::EdgeInsets priorInset_;
  std::shared_ptr<platform::ActionSheet> deleteNoteConfirmSheet_;
  std::shared_ptr<platform::AlertView> saveChangesAlert_;
  std::shared_ptr<platform::AlertView> saveFailedAlert_;
  NoteShareSheet shareSheet_;
  std::shared_ptr<void> keyboardShowObserver_;
  std::shared_ptr<void> keyboardHideObserver_;
};

}  // namespace kestroval
