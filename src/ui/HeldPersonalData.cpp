#include "ui/HeldPersonalData.h"

#include "data/AppDatabaseHold.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Label.h"

namespace kestroval {

namespace {

struct HeldTexts {
  const char* name;  // the title of the alert that the data cannot be shown
  const char* cannotBeShown;
  const char* notKeptTitle;
  const char* notKept;
  const char* lead = nullptr;  // a control's words while held (none: the name)
  const char* notDeletedTitle = nullptr;
  const char* notDeleted = nullptr;
};

const HeldTexts& heldTextsOf(HeldPersonalData::Kind kind) {
  static const HeldTexts kNotes{"NOTES", "HELD_NOTES_MSG", "NOTE_NOT_SAVED_TITLE", "HELD_NOTE_NOT_KEPT_MSG", nullptr,
                                "NOTE_NOT_DELETED_TITLE", "HELD_NOTE_NOT_DELETED_MSG"};
  static const HeldTexts kSchedule{nullptr, "HELD_SCHEDULE_MSG", "SESSION_NOT_ADDED_TITLE", "HELD_SESSION_NOT_KEPT_MSG"};
  static const HeldTexts kTodos{nullptr, "HELD_TODOS_MSG", "TODO_NOT_SAVED_TITLE", "HELD_TODO_NOT_KEPT_MSG"};
  // A message is the organiser's: nothing the person adds or saves.
  static const HeldTexts kMessages{nullptr, "HELD_MESSAGES_MSG", nullptr, nullptr};
  static const HeldTexts kSession{"MY_SCHEDULE_TITLE", "HELD_SESSION_MSG", "SESSION_NOT_ADDED_TITLE",
                                  "HELD_SESSION_NOT_KEPT_MSG", "HELD_SESSION_LEAD"};
  switch (kind) {
    case HeldPersonalData::Kind::Notes: return kNotes;
    case HeldPersonalData::Kind::Schedule: return kSchedule;
    case HeldPersonalData::Kind::Todos: return kTodos;
    case HeldPersonalData::Kind::Messages: return kMessages;
    case HeldPersonalData::Kind::Session: return kSession;
  }
  return kNotes;
}

constexpr HeldPersonalData::Kind kEveryKind[] = {HeldPersonalData::Kind::Notes, HeldPersonalData::Kind::Schedule,
                                                 HeldPersonalData::Kind::Todos, HeldPersonalData::Kind::Messages,
                                                 HeldPersonalData::Kind::Session};

}  // namespace

bool HeldPersonalData::held() { return AppDatabaseHold::heldByAnotherProgram(); }

std::string HeldPersonalData::cannotBeShownText(Kind kind) {
  return platform::localizedString(heldTextsOf(kind).cannotBeShown);
}

namespace {

void tell(const char* titleKey, const char* messageKey) {
  platform::AlertView::create(titleKey ? platform::localizedString(titleKey) : std::string(), platform::localizedString(messageKey), {},
                              platform::localizedString("OK"))
      ->show();
}

}  // namespace

bool HeldPersonalData::tellNotKept(Kind kind) {
  const HeldTexts& texts = heldTextsOf(kind);
  if (!held() || !texts.notKept) return false;
  tell(texts.notKeptTitle, texts.notKept);
  return true;
}

bool HeldPersonalData::tellNotDeleted(Kind kind) {
  const HeldTexts& texts = heldTextsOf(kind);
  if (!held() || !texts.notDeleted) return false;
  tell(texts.notDeletedTitle, texts.notDeleted);
  return true;
}

bool HeldPersonalData::tellCannotBeShown(Kind kind) {
  if (!held()) return false;
  tell(heldTextsOf(kind).name, heldTextsOf(kind).cannotBeShown);
  return true;
}

std::string HeldPersonalData::leadText(Kind kind, const std::string& otherwise) {
  const HeldTexts& texts = heldTextsOf(kind);
  const char* lead = texts.lead ? texts.lead : texts.name;
  return held() && lead ? platform::localizedString(lead) : otherwise;
}

std::string HeldPersonalData::rowButtonText() { return platform::localizedString("HELD_ROW_BUTTON"); }

bool HeldPersonalData::tellsOfTheHold(const std::string& message) {
  for (const Kind kind : kEveryKind) {
    const HeldTexts& texts = heldTextsOf(kind);
    for (const char* key : {texts.cannotBeShown, texts.notKept, texts.notDeleted}) {
      if (key && platform::localizedString(key) == message) return true;
    }
  }
  return false;
}

void HeldPersonalData::titleEmptyList(platform::Label& title, bool held, Kind kind, const char* noneKey,
                                      double noneHeight, double heldHeight) {
  title.setText(held ? cannotBeShownText(kind) : platform::localizedString(noneKey));
  platform::Rect frame = title.frame();
  frame.size.height = held ? heldHeight : noneHeight;
  title.setFrame(frame);
}

}  // namespace kestroval
