#pragma once
// Another attendee as the signed-in user sees them: their public profile, the state of the connection,
// the user's private note, the card the user shared with them and the cards they shared back.
#include <optional>
#include <string>
#include <vector>

#include "data/KTUserCard.h"
#include "platform/foundation/Value.h"

namespace kestroval {

class ResultSet;

struct KTUserConnection {
  // Connection states.
  static constexpr int kStateDeleted = 0;
  static constexpr int kStateActive = 1;
  static constexpr int kStateInbound = 2;
  static constexpr int kStateOutbound = 3;
  static constexpr int kStateBlocked = 4;
  // Network statuses, shared with cards.
  static constexpr int kNetworkSynced = 0;
  static constexpr int kNetworkPending = 1;
  static constexpr int kNetworkFailed = 2;

  std::string userID;
  std::string firstName;
  std::string lastName;
  std::string avatarURL;  // https form, or empty
  std::string coverURL;   // https form, or empty
  std::vector<KTUserCard> cards;
  std::string title;
  std::string status;
  std::string gender;
  int state = 0;
  int pendingState = 0;  // 1 accept, 3 outbound request, 5 note edit, 0 ignore or remove
  std::string email;
  std::string note;
  std::string cardID;
  std::string guideID;
  int networkRequestStatus = 0;
  double timestamp = 0;

  KTUserConnection() = default;
  explicit KTUserConnection(const platform::Value& info);
  // An element of a guide's attendee list: {"a", "uid", "usr": {"uid", "f", "l", "av", "g"}}.
  static KTUserConnection initWithCompressedInfo(const platform::Value& info);
  void updateWithInfo(const platform::Value& info);
  void updateWithCompressedInfo(const platform::Value& info);
  // Takes the other's profile, state, note, time, status and cards; keeps its own pending operation,
  // card id, guide id, status line, title and e-mail.
  void updateWithConnection(const KTUserConnection& other);
  // Row of the connection table (or of an attendee query); an active connection's cards are read too.
  static KTUserConnection modelFromResultSet(const ResultSet& rows);

  // "active" 1, "inbound" 2, "outbound" 3, "deleted" 0, "blocked" 4; anything else 0 (case-sensitive).
  static int stateFromString(const std::string& text);
  // The avatar's file stem followed by "-60": ".../77.jpg" gives ".../77-60.jpg".
  std::string avatarThumbURL() const;
  // The display name of the user helpers; "" while no session helpers are installed.
  std::string name() const;
  // Deleted and blocked people are shown as plain attendees.
  bool isOnlyAttendee() const { return state == kStateDeleted || state == kStateBlocked; }
  std::string description() const;
};

}  // namespace kestroval
