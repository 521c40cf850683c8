// What the demo service keeps is bounded in all, whatever a runaway client of the person sends it: an
// account's sessions stay within their bound however the account is changed between sign-ins; the uploaded
// photos are held once each within their room in all, and an answer for one reads that one only; the push
// subscriptions are bounded in their texts and their number; every change that makes the store larger
// shares the sign-up's rate; a profile's pictures held in memory are those the profiles show; and a sign-in
// or a sign-out writes the sessions, not the whole store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "AllocatedBytes.h"
#include "fake-service/FakeAccountStore.h"
#include "fake-service/FakePasswords.h"
#include "fake-service/FakePhotoRoutes.h"
#include "fake-service/FakeRequestChecks.h"
#include "fake-service/FakeService.h"
#include "fake-service/FakeSessions.h"
#include "fake-service/FakeUserRoutes.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "platform/graphics/Image.h"
#include "service/ParameterEncoding.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace {

namespace fs = std::filesystem;
using platform::Value;

struct BoundReply {
  int status = 0;
  std::string body;
  Value json() const { return Value::parse(body, nullptr, false); }
};

std::string encodedText(const std::string& text) { return platform::percentEncodeUnreserved(text); }

constexpr const char* kFormBoundary = "bounds-boundary";
const std::string kMultipart = std::string("multipart/form-data; boundary=") + kFormBoundary;

// A picture of `bytes` bytes: a small JPEG whose file runs on past its end, as a camera's may.
std::string paddedPicture(std::size_t bytes, char fill) {
  auto jpeg = platform::Image(2, 2, std::vector<uint32_t>(4, 0xff336699)).jpegData(0.9);
  std::string picture(jpeg.begin(), jpeg.end());
  picture.resize(bytes, fill);
  return picture;
}

std::string photoForm(const std::string& picture, const std::string& caption = "") {
  Value form{{"imgFile", Value::binary(std::vector<std::uint8_t>(picture.begin(), picture.end()))}, {"album", "1"}};
  if (!caption.empty()) form["caption"] = caption;
  return kestroval::multipartFormBody(form, kFormBoundary);
}

std::string subscriptionForm(const std::string& device, const std::string& channels) {
  return kestroval::multipartFormBody({{"device_token", device}, {"channels", channels}, {"bundle_id", "app.kestroval"}},
                                      kFormBoundary);
}

class FakeServiceStoreBounds : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(service.start());
    store = fakeservice::FakeAccountStore::keep(service, folder);
  }

  BoundReply send(const std::string& method, const std::string& path, const std::string& body = "",
                  const std::string& contentType = "application/x-www-form-urlencoded") {
    return sendTo(service, method, path, body, contentType);
  }
  static BoundReply sendTo(fakeservice::FakeService& to, const std::string& method, const std::string& path,
                           const std::string& body = "", const std::string& contentType = "application/x-www-form-urlencoded") {
    platform::URLRequest request(to.baseURL() + path);
    request.setHTTPMethod(method);
    if (!body.empty()) {
      request.setHTTPBody(body);
      request.setValueForHTTPHeaderField(contentType, "Content-Type");
    }
    platform::URLResponse response;
    auto answer = platform::URLConnection::sendSynchronousRequest(request, &response, nullptr);
    return {static_cast<int>(response.statusCode), answer.value_or("")};
  }
  static std::string credentials(const std::string& email, const std::string& password) {
    return "credentials=" + encodedText(Value{{"email", email}, {"password", password}}.dump());
  }
  std::string signUp(const std::string& email) {
    auto made = send("POST", "ua/v1/user/", "provider=kestroval&firstName=Nia&lastName=Ode&" + credentials(email, "nia-pass1"));
    EXPECT_EQ(made.status, 200) << made.body.substr(0, 300);
    return made.json()["data"].value("ktst", "");
  }
  std::string signIn(const std::string& email, const std::string& password = "nia-pass1") {
    auto in = send("POST", "ua/v1/login/", "provider=kestroval&" + credentials(email, password));
    EXPECT_EQ(in.status, 200) << in.body.substr(0, 300);
    return in.json()["data"].value("ktst", "");
  }
  int profileStatus(const std::string& token) { return send("GET", "ua/v1/profile/?ktst=" + encodedText(token)).status; }
  // The sessions of the account `key` the service holds open.
  std::size_t openSessionsOf(const std::string& key) {
    std::size_t open = 0;
    service.readState([&](const Value& state) {
      if (auto sessions = state.find("sessionAccounts"); sessions != state.end() && sessions->is_object())
        for (const auto& [token, owner] : sessions->items())
          if (owner == key) ++open;
    });
    return open;
  }

  support::ManualClockFixture time;
  support::TempSandbox scratch;
  const fs::path folder = scratch.home() / "DemoService";
  fakeservice::FakeService service;
  std::shared_ptr<fakeservice::FakeAccountStore> store;
};

// However the account changed between its sign-ins, its open sessions stay within the bound, and every
// token the service still accepts is one of them.
TEST_F(FakeServiceStoreBounds, AnAccountsSessionsStayWithinTheBoundWhateverChangedBetweenSignIns) {
  struct Change {
    const char* name;
    int emailChanges;
    bool passwordChange;
  };
  const Change changes[] = {
      {"sign-ins alone", 0, false},
      {"an e-mail change", 1, false},
      {"three e-mail changes", 3, false},
      {"a password change", 0, true},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    time.clock().advance(600);
    std::string email = std::string("nia-") + std::to_string(&change - changes) + "@example.com";
    std::string password = "nia-pass1";
    std::vector<std::string> tokens{signUp(email)};
    for (int round = 0; round <= change.emailChanges; ++round) {
      for (std::size_t n = 0; n < fakeservice::kMaxSessionsPerAccount; ++n) tokens.push_back(signIn(email, password));
      if (round == change.emailChanges) break;
      const std::string moved = "moved-" + std::to_string(round) + "-" + email;
      auto changed = send("POST", "ua/v1/profile/account/kt/?ktst=" + encodedText(tokens.back()),
                          credentials(email, password) + "&email=" + encodedText(moved));
      ASSERT_EQ(changed.status, 200) << changed.body.substr(0, 300);
      email = moved;
    }
    if (change.passwordChange) {
      auto changed = send("POST", "ua/v1/profile/account/kt/?ktst=" + encodedText(tokens.back()),
                          credentials(email, password) + "&password=nia-pass2");
      ASSERT_EQ(changed.status, 200) << changed.body.substr(0, 300);
      password = "nia-pass2";
      for (std::size_t n = 0; n < fakeservice::kMaxSessionsPerAccount; ++n) tokens.push_back(signIn(email, password));
    }
    EXPECT_EQ(openSessionsOf(email), fakeservice::kMaxSessionsPerAccount);
    std::size_t accepted = 0;
    for (const auto& token : tokens) accepted += profileStatus(token) == 200;
    EXPECT_EQ(accepted, fakeservice::kMaxSessionsPerAccount);
    // The newest ones are those still open.
    for (std::size_t n = tokens.size() - fakeservice::kMaxSessionsPerAccount; n < tokens.size(); ++n)
      EXPECT_EQ(profileStatus(tokens[n]), 200) << n;
  }
}

// Uploads without end fill the photos' room and no more: each picture is held once, the one past the room is
// refused with 507, and those held before it are still served, each answer reading its own photo only.
TEST_F(FakeServiceStoreBounds, UploadedPhotosAreHeldOnceWithinTheirRoomAndReadOneAtATime) {
  constexpr std::size_t kPictureBytes = 6 << 20;
  std::vector<std::string> addresses;
  BoundReply last;
  for (int n = 0; n < 20; ++n) {
    last = send("POST", "service/v2/guides/g/photos/upload/", photoForm(paddedPicture(kPictureBytes, char('a' + n))), kMultipart);
    if (last.status != 200) break;
    addresses.push_back(last.json().value("url", ""));
    EXPECT_EQ(last.json().value("thumbnail", ""), addresses.back());
  }
  EXPECT_EQ(last.status, 507) << last.body.substr(0, 300);
  EXPECT_FALSE(last.json().value("error", "").empty());
  ASSERT_EQ(addresses.size(), fakeservice::kMaxHeldPhotoBytes / kPictureBytes);
  // Each picture once, with a little for its records.
  EXPECT_GE(fakeservice::heldPhotoBytes(service), addresses.size() * kPictureBytes);
  EXPECT_LT(fakeservice::heldPhotoBytes(service), addresses.size() * (kPictureBytes + 4096));
  EXPECT_EQ(fakeservice::photoUploads(service).size(), addresses.size());

  for (std::size_t n : {std::size_t{0}, addresses.size() - 1}) {
    const std::size_t before = fakeservice::photoBytesRead(service);
    const std::string path = addresses[n].substr(service.baseURL().size());
    std::optional<BoundReply> photo;
    std::size_t allocated = 0;
    {
      servicetest::AllocatedBytes count;
      photo = send("GET", path);
      allocated = count.bytes();
    }
    ASSERT_EQ(photo->status, 200) << path;
    EXPECT_EQ(photo->body, paddedPicture(kPictureBytes, char('a' + n))) << n;
    EXPECT_EQ(fakeservice::photoBytesRead(service) - before, kPictureBytes) << n;
    // Seen from outside the service as well: the whole answer, both ends of it, allocates less than the
    // photos held take in all, which a copy of them all would allocate on its own.
    if (servicetest::AllocatedBytes::counting()) {
      EXPECT_LT(allocated, addresses.size() * kPictureBytes) << n;
    }
  }
  EXPECT_EQ(send("GET", "media/photos/upload-none.jpg").status, 404);
}

// Small pictures with the longest captions fill the same room: what an upload holds beside its picture, its
// caption twice (its album record and the list of uploads) among it, counts within it.
TEST_F(FakeServiceStoreBounds, AnUploadsCaptionCountsWithinThePhotosRoom) {
  const std::string picture = paddedPicture(1024, 'p');
  const std::string caption(fakeservice::kMaxTextBytes, 'c');
  auto uploaded = send("POST", "service/v2/guides/g/photos/upload/", photoForm(picture, caption), kMultipart);
  ASSERT_EQ(uploaded.status, 200) << uploaded.body.substr(0, 300);
  EXPECT_GE(fakeservice::heldPhotoBytes(service), picture.size() + 2 * caption.size());
  EXPECT_LE(fakeservice::heldPhotoBytes(service), picture.size() + 2 * caption.size() + 1024);
}

// Reports without end: the service remembers the latest of them only.
TEST_F(FakeServiceStoreBounds, ThePhotoReportsRememberedAreTheLatest) {
  const std::size_t reports = fakeservice::kMaxRememberedPhotoReports + 10;
  for (std::size_t n = 0; n < reports; ++n)
    ASSERT_EQ(send("POST", "service/v2/guides/g/photos/report/" + std::to_string(n) + "/", "x=1").status, 200) << n;
  const Value remembered = fakeservice::photoReports(service);
  ASSERT_EQ(remembered.size(), fakeservice::kMaxRememberedPhotoReports);
  EXPECT_EQ(remembered.front().value("id", -1), 10);
  EXPECT_EQ(remembered.back().value("id", -1), static_cast<int>(reports - 1));
}

// Subscriptions of ever new devices, each with its longest channels: the service holds the latest of them
// within their number; a longer text is refused; a device saving again is the newest again.
TEST_F(FakeServiceStoreBounds, PushSubscriptionsAreBoundedInTheirTextsAndTheirNumber) {
  const std::string longest(fakeservice::kMaxTextBytes, 'c');
  const std::size_t devices = fakeservice::kMaxPushSubscriptions + 20;
  for (std::size_t n = 0; n < devices; ++n) {
    ASSERT_EQ(send("POST", "service/v2/pushSubscription/", subscriptionForm("device-" + std::to_string(n), longest), kMultipart).status,
              200) << n;
    // The first device saves again past the others' number: it stays.
    if (n == fakeservice::kMaxPushSubscriptions - 1) {
      ASSERT_EQ(send("POST", "service/v2/pushSubscription/", subscriptionForm("device-0", "[g7]"), kMultipart).status, 200);
    }
  }
  const Value held = service.state("pushSubscriptions");
  EXPECT_EQ(held.size(), fakeservice::kMaxPushSubscriptions);
  EXPECT_EQ(held.value("device-0", Value()).value("channels", ""), "[g7]");
  EXPECT_FALSE(held.contains("device-1"));
  EXPECT_TRUE(held.contains("device-" + std::to_string(devices - 1)));

  struct Overlong {
    const char* name;
    std::string device;
    std::string channels;
  };
  const Overlong overlong[] = {
      {"channels", "device-x", longest + "c"},
      {"device token", std::string(fakeservice::kMaxFieldBytes + 1, 'd'), "[g7]"},
  };
  for (const auto& row : overlong) {
    auto refused = send("POST", "service/v2/pushSubscription/", subscriptionForm(row.device, row.channels), kMultipart);
    EXPECT_EQ(refused.status, 400) << row.name;
    EXPECT_EQ(service.state("pushSubscriptions"), held) << row.name;
  }
}

// Each change that makes the kept store larger takes its turn of the rate new accounts take: past the burst
// it is refused with 429 (and so is a sign-up, which shares the rate) until time allows another, while a
// change that adds nothing goes through.
TEST_F(FakeServiceStoreBounds, ChangesThatGrowTheStoreShareTheSignUpsRate) {
  struct Growth {
    const char* name;
    // The request of the n-th change, for the signed-in `token` of the account `email`.
    std::function<BoundReply(FakeServiceStoreBounds&, int n, const std::string& token, std::string& email)> change;
  };
  const Growth growths[] = {
      {"a linked provider account",
       [](FakeServiceStoreBounds& t, int n, const std::string& token, std::string&) {
         return t.send("POST", "ua/v1/profile/account/?ktst=" + encodedText(token),
                       "provider=twitter&credentials=" + encodedText(Value{{"access_token", "link-" + std::to_string(n)}}.dump()));
       }},
      {"a longer name",
       [](FakeServiceStoreBounds& t, int n, const std::string& token, std::string&) {
         return t.send("POST", "ua/v1/profile/?ktst=" + encodedText(token), "firstName=" + std::string(std::size_t(n) + 4, 'n'));
       }},
      {"a new card",
       [](FakeServiceStoreBounds& t, int n, const std::string& token, std::string&) {
         return t.send("POST", "ua/v1/card/?ktst=" + encodedText(token), "card_id=card-" + std::to_string(n) + "&title=Host");
       }},
      {"a longer e-mail address",
       [](FakeServiceStoreBounds& t, int, const std::string& token, std::string& email) {
         const std::string moved = "m" + email;
         auto reply = t.send("POST", "ua/v1/profile/account/kt/?ktst=" + encodedText(token),
                             credentials(email, "nia-pass1") + "&email=" + encodedText(moved));
         if (reply.status == 200) email = moved;
         return reply;
       }},
  };
  for (const auto& growth : growths) {
    SCOPED_TRACE(growth.name);
    std::string email = "grow-" + std::to_string(&growth - growths) + "@example.com";
    time.clock().advance(3600);
    const std::string token = signUp(email);
    // The burst whole again.
    time.clock().advance(3600);
    int n = 0;
    for (; n < fakeservice::kSignUpBurst; ++n) {
      auto grown = growth.change(*this, n, token, email);
      ASSERT_EQ(grown.status, 200) << n << " " << grown.body.substr(0, 300);
    }
    auto refused = growth.change(*this, n++, token, email);
    EXPECT_EQ(refused.status, 429) << refused.body.substr(0, 300);
    EXPECT_FALSE(refused.json().value("message", "").empty()) << refused.body.substr(0, 300);
    EXPECT_EQ(send("POST", "ua/v1/user/", "provider=kestroval&" + credentials("late-" + email, "nia-pass1")).status, 429);
    // A save that adds nothing is not a growth.
    const std::string firstName = service.state("accounts")[email]["user"].value("firstName", "");
    EXPECT_EQ(send("POST", "ua/v1/profile/?ktst=" + encodedText(token), "firstName=" + encodedText(firstName)).status, 200);

    time.clock().advance(60.0 / fakeservice::kSignUpsPerMinute);
    EXPECT_EQ(growth.change(*this, n++, token, email).status, 200);
    EXPECT_EQ(growth.change(*this, n++, token, email).status, 429);
  }
}

// On a large store, each sign-in and sign-out writes no more than the sessions' file: the accounts' file is
// not written again. A relaunch on the folder finds the sessions as they were left.
TEST_F(FakeServiceStoreBounds, ASessionChangeWritesTheSessionsNotTheWholeStore) {
  constexpr std::size_t kOthersBytes = 2 << 20;
  signUp("nia@example.com");
  service.updateState([&](Value& state) {
    state["accounts"]["others@example.com"] = {{"passwordDigest", fakeservice::saltedPasswordDigest("others-pass1")},
                                               {"user", {{"user_id", "u-others"}, {"firstName", std::string(kOthersBytes, 'o')}}}};
  });
  // Any change of the service writes the store.
  ASSERT_EQ(send("POST", "ua/v1/logout/", "x=1").status, 200);
  ASSERT_GT(fs::file_size(folder / fakeservice::FakeAccountStore::kFileName), kOthersBytes);

  std::string kept;
  std::string ended;
  for (int n = 0; n < 20; ++n) {
    const std::uintmax_t before = store->bytesWritten();
    const std::string token = signIn("nia@example.com");
    const std::uintmax_t signedIn = store->bytesWritten();
    EXPECT_GT(signedIn, before) << n;
    EXPECT_LE(signedIn - before, fs::file_size(folder / fakeservice::FakeAccountStore::kSessionsFileName)) << n;
    if (n % 2 == 1) {
      kept = token;
      continue;
    }
    ASSERT_EQ(send("POST", "ua/v1/logout/?ktst=" + encodedText(token), "x=1").status, 200);
    EXPECT_LE(store->bytesWritten() - signedIn, fs::file_size(folder / fakeservice::FakeAccountStore::kSessionsFileName)) << n;
    ended = token;
  }
  EXPECT_LT(fs::file_size(folder / fakeservice::FakeAccountStore::kSessionsFileName), 4096u);

  fakeservice::FakeService again;
  ASSERT_TRUE(again.start());
  auto relaunched = fakeservice::FakeAccountStore::keep(again, folder);
  EXPECT_TRUE(again.isValidSessionToken(kept));
  EXPECT_FALSE(again.isValidSessionToken(ended));
  EXPECT_EQ(again.state("accounts")["others@example.com"]["user"].value("firstName", "").size(), kOthersBytes);
}

// A store an older run wrote, its sessions inside the accounts' file, is read with them; from the next change
// on they are kept in the sessions' file, and the next launch finds them there.
TEST_F(FakeServiceStoreBounds, AStoreWithItsSessionsInsideTheAccountsFileIsReadWithThem) {
  fs::path older = scratch.home() / "OlderStore";
  fs::create_directories(older);
  const std::string token = fakeservice::newSessionToken();
  const Value file{{"version", 1},
                   {"accounts",
                    {{"nia@example.com",
                      {{"passwordDigest", fakeservice::saltedPasswordDigest("nia-pass1")},
                       {"user", {{"user_id", "u-nia"}, {"firstName", "Nia"}, {"accounts", Value::array()}}}}}}},
                   {"sessions", {{token, "nia@example.com"}}},
                   {"sessionOrder", Value::array({token})},
                   {"providerTokens", Value::object()},
                   {"pictures", Value::array()}};
  std::ofstream(older / fakeservice::FakeAccountStore::kFileName) << file.dump();
  {
    fakeservice::FakeService first;
    ASSERT_TRUE(first.start());
    auto kept = fakeservice::FakeAccountStore::keep(first, older);
    EXPECT_TRUE(first.isValidSessionToken(token));
    ASSERT_TRUE(kept->save(first));
  }
  EXPECT_TRUE(fs::is_regular_file(older / fakeservice::FakeAccountStore::kSessionsFileName));
  std::ifstream in(older / fakeservice::FakeAccountStore::kFileName);
  const Value accounts = Value::parse(in, nullptr, false);
  EXPECT_FALSE(accounts.contains("sessions")) << accounts.dump();

  fakeservice::FakeService second;
  ASSERT_TRUE(second.start());
  auto kept = fakeservice::FakeAccountStore::keep(second, older);
  EXPECT_TRUE(second.isValidSessionToken(token));
  EXPECT_EQ(second.state("accountSessions")["nia@example.com"], Value::array({token}));
}

// A service that keeps nothing on disk holds its profiles' pictures in memory: a profile changing its
// pictures again and again leaves the service holding the ones it shows, and a deleted account none.
TEST_F(FakeServiceStoreBounds, AProfilesPicturesHeldInMemoryAreTheOnesItShows) {
  fakeservice::FakeService bare;
  ASSERT_TRUE(bare.start());
  fakeservice::addAccount(bare, "nia@example.com", "nia-pass1",
                          {{"user_id", "u-nia"}, {"firstName", "Nia"}, {"accounts", Value::array()}, {"cards", Value::array()}});
  auto in = sendTo(bare, "POST", "ua/v1/login/", "provider=kestroval&" + credentials("nia@example.com", "nia-pass1"));
  ASSERT_EQ(in.status, 200) << in.body;
  const std::string token = in.json()["data"].value("ktst", "");
  for (int n = 0; n < 30; ++n) {
    const std::string picture = std::string(64 * 1024, char('a' + n % 26));
    auto changed = sendTo(bare, "POST", "ua/v1/profile/?ktst=" + encodedText(token),
                          "avatar=" + encodedText(picture) + (n % 3 == 0 ? "&cover=" + encodedText(picture) : ""));
    ASSERT_EQ(changed.status, 200) << n << " " << changed.body.substr(0, 300);
  }
  const Value user = bare.state("accounts")["nia@example.com"]["user"];
  EXPECT_EQ(bare.state("pictures").size(), 2u) << bare.state("pictures").size();
  for (const char* field : {"avatar", "cover"}) {
    const std::string address = user.value(field, "");
    ASSERT_EQ(address.rfind(bare.baseURL(), 0), 0u) << address;
    EXPECT_EQ(sendTo(bare, "GET", address.substr(bare.baseURL().size())).status, 200) << field;
  }
  ASSERT_EQ(sendTo(bare, "DELETE", "ua/v1/profile/?ktst=" + encodedText(token)).status, 200);
  EXPECT_EQ(bare.state("pictures").size(), 0u);
}

// Sign-ups with pictures without end, on a service whose store keeps none of them on disk (each is past
// what it keeps): the pictures held in memory fill their room and no more, counted by the service itself;
// the sign-up past it is refused with 507 and makes no account, those held before are still served, and a
// sign-up without a picture is still made.
TEST_F(FakeServiceStoreBounds, ProfilePicturesThatTheStoreDoesNotKeepAreHeldWithinTheirRoom) {
  fakeservice::FakeService spilling;
  ASSERT_TRUE(spilling.start());
  auto kept = fakeservice::FakeAccountStore::keep(spilling, scratch.home() / "Spilling", std::uintmax_t{1} << 20);
  constexpr std::size_t kPictureBytes = 6 << 20;
  const auto signUp = [&](int n, const std::string& picture) {
    const std::string email = "p" + std::to_string(n) + "@example.com";
    return sendTo(spilling, "POST", "ua/v1/user/",
                  "provider=kestroval&firstName=P&" + credentials(email, "pass-" + std::to_string(n)) +
                      (picture.empty() ? "" : "&avatar=" + encodedText(picture)));
  };
  std::vector<std::string> addresses;
  BoundReply last;
  int n = 0;
  for (; n < 16; ++n) {
    last = signUp(n, paddedPicture(kPictureBytes, char('a' + n)));
    if (last.status != 200) break;
    addresses.push_back(spilling.state("accounts")["p" + std::to_string(n) + "@example.com"]["user"].value("avatar", ""));
  }
  EXPECT_EQ(last.status, 507) << last.body.substr(0, 300);
  EXPECT_FALSE(spilling.state("accounts").contains("p" + std::to_string(n) + "@example.com"));
  ASSERT_EQ(addresses.size(), fakeservice::kMaxHeldProfilePictureBytes / kPictureBytes);
  EXPECT_EQ(fakeservice::heldProfilePictureBytes(spilling), addresses.size() * kPictureBytes);
  for (std::size_t at : {std::size_t{0}, addresses.size() - 1}) {
    const auto served = sendTo(spilling, "GET", addresses[at].substr(spilling.baseURL().size()));
    EXPECT_EQ(served.status, 200) << at;
    EXPECT_EQ(served.body, paddedPicture(kPictureBytes, char('a' + at))) << at;
  }
  EXPECT_EQ(signUp(100, "").status, 200);
}

}  // namespace
