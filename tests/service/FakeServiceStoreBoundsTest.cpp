// What the demo service keeps is bounded in all, whatever a runaway client of the person sends it: an
// account's sessions stay within their bound however the account is changed between sign-ins; the uploaded
// photos are held once each within their room in all, and an answer for one reads that one only; the push
// subscriptions are bounded in their texts and their number; every change that makes the store larger
// shares the sign-up's rate.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fake-service/FakeAccountStore.h"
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

std::string photoForm(const std::string& picture) {
  Value form{{"imgFile", Value::binary(std::vector<std::uint8_t>(picture.begin(), picture.end()))}, {"album", "1"}};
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
    platform::URLRequest request(service.baseURL() + path);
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
  EXPECT_EQ(fakeservice::heldPhotoBytes(service), addresses.size() * kPictureBytes);
  EXPECT_EQ(fakeservice::photoUploads(service).size(), addresses.size());

  for (std::size_t n : {std::size_t{0}, addresses.size() - 1}) {
    const std::size_t before = fakeservice::photoBytesRead(service);
    const std::string path = addresses[n].substr(service.baseURL().size());
    auto photo = send("GET", path);
    ASSERT_EQ(photo.status, 200) << path;
    EXPECT_EQ(photo.body, paddedPicture(kPictureBytes, char('a' + n))) << n;
    EXPECT_EQ(fakeservice::photoBytesRead(service) - before, kPictureBytes) << n;
  }
  EXPECT_EQ(send("GET", "media/photos/upload-none.jpg").status, 404);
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

}  // namespace
