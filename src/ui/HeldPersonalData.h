#pragma once
// What the screens say while another program is using the file of the person's own data (notes, my
// schedule, to-dos and their marks, messages): where that data would be shown, one sentence that it cannot
// be shown now, never that there is none; and at the tap of an add or a save that could not be kept, one
// alert that says so. Main thread only for the alert.
#include <string>

namespace platform {
class Label;
}

namespace kestroval {

class HeldPersonalData {
 public:
  // Session: whether one session is in the person's schedule (its page's bar, its row in a schedule list).
  enum class Kind { Notes, Schedule, Todos, Messages, Session };

  // Whether the person's data cannot be read or written in this run because another program holds its file.
  static bool held();
  // The sentence shown where the data of that kind would be, e.g. "Your notes cannot be shown while
  // another program is using their file."
  static std::string cannotBeShownText(Kind kind);
  // The alert at the tap of an add or a save of that kind that was not kept: the same reason, and what
  // mends it. True when it was shown (the data is held); false leaves the caller to tell any other failure.
  static bool tellNotKept(Kind kind);
  // The alert at the tap of a delete of that kind that did not happen: it was not deleted, and why. True
  // when it was shown (the data is held); false leaves the caller to tell any other failure.
  static bool tellNotDeleted(Kind kind);
  // The alert at the tap that would open the person's data of that kind (a page's note): it cannot be
  // shown now. True when it was shown (the data is held); false leaves the caller to open it.
  static bool tellCannotBeShown(Kind kind);
  // The words on a control that leads to the person's data of that kind: what it would say (e.g. "Edit
  // note", "Add to My Schedule"), or, while the data is held and cannot tell whether there is any, words
  // that say no more than can be known (the notes' name; that the schedule cannot be shown now).
  static std::string leadText(Kind kind, const std::string& otherwise);
  // The short caption of a list row's swipe button while the data is held: neither add nor remove.
  static std::string rowButtonText();
  // Whether an alert's sentence is one of these, which already tells the person that another program
  // holds the file: the file's own alert need not follow it.
  static bool tellsOfTheHold(const std::string& message);
  // An empty list's title: the held sentence at heldHeight when held (the lines below it are the
  // caller's to hide), else the text of noneKey at noneHeight.
  static void titleEmptyList(platform::Label& title, bool held, Kind kind, const char* noneKey, double noneHeight,
                             double heldHeight);
};

}  // namespace kestroval
