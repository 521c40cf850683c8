#pragma once
// The account API ("ua/v1/") and sync API ("ua/v2/") of the fake service with state of their own:
// accounts and sessions, profile, connections, cards, attendees, and the two synchronised collections
// with server-side time stamps, "since" reads and PATCH merges that keep the newer "edited" of each part.
// Also a LinkedIn-style OAuth 2 token endpoint ("/oauth/accessToken").
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fake-service/FakeService.h"

namespace fakeservice {

void installUserRoutes(FakeService& service);

// New accounts are made at most this many at once, and then this many a minute; one past them is answered
// "429 Too Many Requests".
inline constexpr int kSignUpBurst = 20;
inline constexpr int kSignUpsPerMinute = 10;

// Test set-up helpers over the service's state.
// An e-mail account that can sign in; answers the user record stored for it.
void addAccount(FakeService& service, const std::string& email, const std::string& password,
                const platform::Value& user);
// A credential of an outside provider ("facebook", "google", "linkedin") that signs in as the account.
void addProviderToken(FakeService& service, const std::string& provider, const std::string& accessToken,
                      const std::string& email);
// A LinkedIn authorisation code that the token endpoint exchanges for the access token, with the client
// secret it expects.
void addLinkedInCode(FakeService& service, const std::string& code, const std::string& accessToken,
                     const std::string& clientSecret);
// Seat figures of an event with a seat limit: answered by "ua/v2/limited_event/%d/", listed in the attendance
// info of its guide ("ua/v2/schedule_connections/") and used to decide the seats that my-schedule items ask for.
void setLimitedEvent(FakeService& service, int64_t eventId, int registeredUsers, int maxCapacity, bool waitlist,
                     bool requireLogin, int64_t guideId = 0);
// Pictures uploaded to profiles, served at the service's root followed by kProfilePicturePath and their name.
inline constexpr const char* kProfilePicturePath = "ua/v1/media/";
// The route that serves them, its one group the picture's name.
inline const std::string kProfilePictureRoute = std::string("/") + kProfilePicturePath + "(.+)";
// The pictures held in memory (those a kept store does not hold on disk) take at most this many bytes in
// all, as the uploaded photos do: a picture past it is refused ("507"), those held before it still served.
inline constexpr std::size_t kMaxHeldProfilePictureBytes = std::size_t{64} << 20;
// A held picture's bytes, none when the service holds none of that name in memory.
std::optional<std::string> profilePicture(const FakeService& service, const std::string& name);
bool hasProfilePicture(const FakeService& service, const std::string& name);
// Holds a picture in memory; false, and nothing held, when it would pass kMaxHeldProfilePictureBytes.
bool setProfilePicture(FakeService& service, const std::string& name, const std::string& bytes);
// The bytes the pictures held in memory take.
std::size_t heldProfilePictureBytes(const FakeService& service);
// Lets go of a picture's bytes (one that is kept in a folder is served from there).
void forgetProfilePicture(FakeService& service, const std::string& name);
// The route's answer: the picture, or 404 without one.
FakeReply profilePictureReply(std::optional<std::string> bytes);
// The records the service holds for a collection ("todolists", "tolvanescheduleitems"), by key.
platform::Value syncRecords(const FakeService& service, const std::string& collection);
// Parts of a multipart/form-data body by name (files included, as their bytes).
std::multimap<std::string, std::string> multipartFields(const FakeRequest& request);

}  // namespace fakeservice
