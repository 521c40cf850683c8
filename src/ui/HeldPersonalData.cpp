#include "ui/HeldPersonalData.h"

#include "data/AppDatabaseHold.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Label.h"

namespace kestroval {

namespace {

struct HeldTexts {
  const char* cannotBeShown;
  const char* notKeptTitle;
  const char* notKept;
};

const HeldTexts& heldTextsOf(HeldPersonalData::Kind kind) {
  static const HeldTexts kNotes{"HELD_NOTES_MSG", "NOTE_NOT_SAVED_TITLE", "HELD_NOTE_NOT_KEPT_MSG"};
  static const HeldTexts kSchedule{"HELD_SCHEDULE_MSG", "SESSION_NOT_ADDED_TITLE", "HELD_SESSION_NOT_KEPT_MSG"};
  static const HeldTexts kTodos{"HELD_TODOS_MSG", "TODO_NOT_SAVED_TITLE", "HELD_TODO_NOT_KEPT_MSG"};
  // A message is the organiser's: nothing the person adds or saves.
  static const HeldTexts kMessages{"HELD_MESSAGES_MSG", nullptr, nullptr};
  switch (kind) {
    case HeldPersonalData::Kind::Notes: return kNotes;
    case HeldPersonalData::Kind::Schedule: return kSchedule;
    case HeldPersonalData::Kind::Todos: return kTodos;
    case HeldPersonalData::Kind::Messages: return kMessages;
  }
  return kNotes;
}

}  // namespace

bool HeldPersonalData::held() { return AppDatabaseHold::heldByAnotherProgram(); }

std::string HeldPersonalData::cannotBeShownText(Kind kind) {
  return platform::localizedString(heldTextsOf(kind).cannotBeShown);
}

bool HeldPersonalData::tellNotKept(Kind kind) {
  const HeldTexts& texts = heldTextsOf(kind);
  if (!held() || !texts.notKept) return false;
  platform::AlertView::create(platform::localizedString(texts.notKeptTitle), platform::localizedString(texts.notKept),
                              {}, platform::localizedString("OK"))
      ->show();
  return true;
}

void HeldPersonalData::titleEmptyList(platform::Label& title, bool held, Kind kind, const char* noneKey,
                                      double noneHeight, double heldHeight) {
  title.setText(held ? cannotBeShownText(kind) : platform::localizedString(noneKey));
  platform::Rect frame = title.frame();
  frame.size.height = held ? heldHeight : noneHeight;
  title.setFrame(frame);
}

}  // namespace kestroval
