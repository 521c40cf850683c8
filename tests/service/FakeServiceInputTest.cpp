// Any process on the machine reaches the demo service. A text it keeps past its bound is refused and changes
// nothing, in the service or in the accounts' store; a number of a request that does not parse, or lies out
// of its range, is refused with 400 (never a 500, never read as another number).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "fake-service/FakeAccountStore.h"
#include "fake-service/FakeFeedRoutes.h"
#include "fake-service/FakePhotoRoutes.h"
#include "fake-service/FakeRequestChecks.h"
#include "fake-service/FakeService.h"
#include "fake-service/FakeTwitterRoutes.h"
#include "fake-service/FakeUserRoutes.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "platform/graphics/Image.h"
#include "platform/social/OAuth1Signer.h"
#include "service/ParameterEncoding.h"
#include "support/TempSandbox.h"

namespace {

namespace fs = std::filesystem;
using fakeservice::kMaxFieldBytes;
using fakeservice::kMaxTextBytes;
using platform::Value;

// The same four texts are registered with the service in SetUp and given to the signer in send().
// If the two uses drift apart, the signed rows are judged on their signature and no longer test
// the text or number they name.
constexpr const char* kConsumerKey = "input-consumer";
constexpr const char* kConsumerSecret = "input-consumer-secret";
constexpr const char* kTwitterToken = "input-token";
constexpr const char* kTwitterSecret = "input-token-secret";
// Goes both into the multipart body and into the Content-Type header of the same row; the receiver
// finds the parts by it, so the two must agree.
constexpr const char* kBoundary = "input-boundary";

// The tables fill this by position, so the order of the members matters: a member added in the
// middle would shift the values of the rows after it. New ones belong at the end, with a default.
struct Sent {
  std::string method = "GET";
  // Appended to baseURL() as it stands, so it is written without a leading slash.
  std::string path;  // after the service's root, with its query
  std::string body;
  // Sent only along with a body. The GET rows pass "" here merely to reach the members after it.
  std::string contentType = "application/x-www-form-urlencoded";
  // The whole header value. The ua/v2 rows put the bare session token here, while the ua/v1 rows
  // carry it in the query as ktst.
  std::string authorization;
  // Uses the same header as `authorization`, so a row sets one or the other.
  bool signedForTwitter = false;  // an OAuth 1 header of the known Twitter account
  // The body's form fields, decoded, which the OAuth 1 signature covers. They must say the same as
  // `body`: "status=" + text there, {"status", text} here.
  std::vector<std::pair<std::string, std::string>> signedForm;
};

struct Heard {
  int status = 0;
  std::string body;
};

// Without this, an ampersand, plus or equals sign inside a value would be read as part of the
// form's or query's own syntax.
std::string encoded(const std::string& text) { return platform::percentEncodeUnreserved(text); }

// One form field whose value is a whole JSON object, so the object is dumped first and encoded as
// a single text. The result carries no ampersand at either end; callers join it to other fields
// themselves.
std::string credentials(const std::string& email, const std::string& password) {
  return "credentials=" + encoded(Value{{"email", email}, {"password", password}}.dump());
}

// The same form field for a sign-in through another provider, which is known by a token and not by
// an e-mail address and password.
std::string tokenCredentials(const std::string& token) {
  return "credentials=" + encoded(Value{{"access_token", token}}.dump());
}

// A real JPEG of four equal pixels, so that a refused upload can be put down to its caption or
// album and not to an unreadable picture.
std::string pictureBytes() {
  auto bytes = platform::Image(2, 2, std::vector<uint32_t>(4, 0xff336699)).jpegData(0.9);
  return {bytes.begin(), bytes.end()};
}

// The album is taken as text so that a row can send one that is no number, such as "1x". An empty
// caption leaves the field out altogether instead of sending it empty.
std::string photoUpload(const std::string& album, const std::string& caption) {
  const std::string picture = pictureBytes();
  Value form{{"imgFile", Value::binary(std::vector<std::uint8_t>(picture.begin(), picture.end()))}, {"album", album}};
  if (!caption.empty()) form["caption"] = caption;
  return kestroval::multipartFormBody(form, kBoundary);
}

// A file that does not exist reads as an empty text, so two readings taken before the store has
// written anything still compare equal.
std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Each test gets its own service, folder and signed-in account, since the framework builds a new
// fixture for each one; what a row leaves behind can reach later rows of the same test, but not
// another test.
class FakeServiceInput : public ::testing::Test {
 protected:
  // The service must be listening before the sign-in, which goes over HTTP like the rows do, and
  // the account must exist by then. A failed ASSERT here keeps the test's body from running.
  void SetUp() override {
    ASSERT_TRUE(service.start());
    store = fakeservice::FakeAccountStore::keep(service, folder);
    fakeservice::addAccount(service, "ann@example.com", "ann-pass1",
                            {{"user_id", "u-ann"}, {"firstName", "Ann"}, {"accounts", Value::array()}, {"cards", Value::array()}});
    // Signing in through the route, and not by writing the state, gives a token that the service
    // itself issued.
    auto signedIn = send({"POST", "ua/v1/login/", "provider=kestroval&" + credentials("ann@example.com", "ann-pass1")});
    ASSERT_EQ(signedIn.status, 200) << signedIn.body;
    token = Value::parse(signedIn.body)["data"].value("ktst", "");
    // Written straight into the state so that the rows editing a note have a connection to p1 to
    // edit, and are refused for the note or its time, not for an unknown person.
    service.updateState([](Value& state) {
      state["connections"]["p1"] = {{"record", {{"user", {{"user_id", "p1"}}}, {"state", "active"}}}, {"stamp", 1}};
    });
    // Album 1 is the one the photo rows name when their album is meant to be good.
    fakeservice::setDemoPhotoAlbum(service, 1, 3);
    fakeservice::setTwitterConsumer(service, kConsumerKey, kConsumerSecret);
    fakeservice::addTwitterAccount(service, kTwitterToken, kTwitterSecret);
  }

  // Blocks until the answer is in, so whatever the service did before answering can be looked at
  // as soon as this returns.
  Heard send(const Sent& sent) {
    const std::string url = service.baseURL() + sent.path;
    platform::URLRequest request(url);
    request.setHTTPMethod(sent.method);
    if (!sent.authorization.empty()) request.setValueForHTTPHeaderField(sent.authorization, "Authorization");
    // The signature covers the method, the address with its query and the form fields, so the
    // signer is given the very `url` that the request was made with.
    if (sent.signedForTwitter) {
      platform::OAuth1Signer signer(kConsumerKey, kConsumerSecret, kTwitterToken, kTwitterSecret);
      request.setValueForHTTPHeaderField(signer.authorizationHeader(sent.method, url, sent.signedForm), "Authorization");
    }
    // A row without a body sends no Content-Type either, even for a POST.
    if (!sent.body.empty()) {
      request.setHTTPBody(sent.body);
      request.setValueForHTTPHeaderField(sent.contentType, "Content-Type");
    }
    platform::URLResponse response;
    auto body = platform::URLConnection::sendSynchronousRequest(request, &response, nullptr);
    // An answer without a body becomes an empty text, so the checks can print it without asking
    // first.
    return {static_cast<int>(response.statusCode), body.value_or("")};
  }

  // Everything a refused request might have touched: the service's records and the store's file.
  std::string everythingKept() {
    Value kept = Value::object();
    // Only the records named here are watched: a new kind of record that a route keeps has to be
    // added, or a refused request could change it unnoticed.
    for (const char* key : {"accounts", "sessionAccounts", "providerTokens", "revokedTokens", "cards", "connections", "sync",
                            "photoUploads", "demoPhotoUploads", "twitter", "attendees", "pictures"})
      kept[key] = service.state(key);
    // The file's text is joined on, so a change that reached the disk alone shows as well.
    return kept.dump() + readAll(folder / fakeservice::FakeAccountStore::kFileName);
  }

  // The order of these members matters: `folder` is built from `scratch`, and as members are
  // destroyed in reverse, the store and the service are gone before the folder they write to.
  support::TempSandbox scratch;
  const fs::path folder = scratch.home() / "DemoService";
  fakeservice::FakeService service;
  std::shared_ptr<fakeservice::FakeAccountStore> store;
  std::string token;
};

// A text one byte past its bound, on every route that keeps what a person types.
TEST_F(FakeServiceInput, ATextPastItsBoundIsRefusedAndChangesNothing) {
  // Letters that need no encoding, so the length in the form is the length the service decodes:
  // exactly one byte past the bound. Names, ids and the like are tried against the smaller-named
  // field bound, notes, captions and credentials against the text bound.
  const std::string field(kMaxFieldBytes + 1, 'n');
  const std::string text(kMaxTextBytes + 1, 't');
  // Complete and valid as it stands, so the one overlong field added to it is the only reason to
  // refuse.
  const std::string signUp = "provider=kestroval&" + credentials("new@example.com", "new-pass1");
  const std::string ktst = "?ktst=" + encoded(token);
  // Changing the password or the e-mail address takes the present credentials too; they are right
  // here, leaving the new value as the only fault.
  const std::string current = credentials("ann@example.com", "ann-pass1");
  // The status comes last so that rows expecting 400 can leave it out; the post is the one row
  // that names another, 403.
  struct Case {
    const char* name;
    Sent sent;
    int status = 400;
  };
  const Case cases[] = {
      {"sign-up: first name", {"POST", "ua/v1/user/", signUp + "&firstName=" + field}},
      {"sign-up: last name", {"POST", "ua/v1/user/", signUp + "&lastName=" + field}},
      {"sign-up: gender", {"POST", "ua/v1/user/", signUp + "&gender=" + field}},
      {"sign-up: e-mail", {"POST", "ua/v1/user/", "provider=kestroval&" + credentials(field + "@example.com", "new-pass1")}},
      {"sign-up: password", {"POST", "ua/v1/user/", "provider=kestroval&" + credentials("new@example.com", field)}},
      {"sign-up: provider", {"POST", "ua/v1/user/", "provider=" + field + "&" + tokenCredentials("tok")}},
      {"sign-up: provider's credential", {"POST", "ua/v1/user/", "provider=facebook&" + tokenCredentials(text)}},
      {"profile: first name", {"POST", "ua/v1/profile/" + ktst, "firstName=" + field}},
      {"profile: last name", {"POST", "ua/v1/profile/" + ktst, "lastName=" + field}},
      {"profile: gender", {"POST", "ua/v1/profile/" + ktst, "gender=" + field}},
      {"new password", {"POST", "ua/v1/profile/account/kt/" + ktst, "password=" + field + "&" + current}},
      {"new e-mail", {"POST", "ua/v1/profile/account/kt/" + ktst, "email=" + field + "&" + current}},
      {"linked account: provider", {"POST", "ua/v1/profile/account/" + ktst, "provider=" + field + "&" + tokenCredentials("tok")}},
      {"linked account: credential", {"POST", "ua/v1/profile/account/" + ktst, "provider=facebook&" + tokenCredentials(text)}},
      {"card: id", {"POST", "ua/v1/card/" + ktst, "card_id=" + field}},
      {"card: title", {"POST", "ua/v1/card/" + ktst, "card_id=c1&title=" + field}},
      {"card: company", {"POST", "ua/v1/card/" + ktst, "card_id=c1&company=" + field}},
      {"card: owner", {"POST", "ua/v1/card/" + ktst, "card_id=c1&user_id=" + field}},
      {"card: details", {"POST", "ua/v1/card/" + ktst, "card_id=c1&details=" + encoded(Value{{"email", text}}.dump())}},
      {"connection: person", {"POST", "ua/v1/connection/" + ktst, "user_id=" + field}},
      {"connection: card", {"POST", "ua/v1/connection/" + ktst, "user_id=p2&card_id=" + field}},
      {"connection: note", {"POST", "ua/v1/connection/p1/" + ktst + "&action=edit", "note=" + text}},
      {"to-do list: a text",
       {"PATCH", "ua/v2/todolists/", Value{{"objects", {{{"todo_list_id", "l1"}, {"name", text}, {"edited", 5}}}}}.dump(),
        "application/json", token}},
      {"to-do list: an item's text",
       {"PATCH", "ua/v2/todolists/",
        Value{{"objects", {{{"todo_list_id", "l1"}, {"todos", {{{"id", "i1"}, {"content", {{"text", text}, {"edited", 5}}}}}}}}}}.dump(),
        "application/json", token}},
      {"photo: caption",
       {"POST", "service/v2/guides/g/photos/upload/", photoUpload("1", text), std::string("multipart/form-data; boundary=") + kBoundary}},
      {"post", {"POST", "1.1/statuses/update.json", "status=" + text, "application/x-www-form-urlencoded", "", true, {{"status", text}}}, 403},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew for each row, so a row that does change something fails alone and not all those
    // after it.
    const std::string before = everythingKept();
    const Heard heard = send(c.sent);
    EXPECT_EQ(heard.status, c.status) << heard.body.substr(0, 300);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts in full, the whole
    // state and file each time.
    EXPECT_TRUE(everythingKept() == before) << "something changed";
  }
  // The message says which field, in a person's words.
  auto refused = send({"POST", "ua/v1/user/", signUp + "&firstName=" + field});
  // Looks for part of the message only, so the words around it may change freely.
  EXPECT_NE(Value::parse(refused.body).value("message", "").find("first name is too long"), std::string::npos) << refused.body;
  // A text as long as its bound is taken.
  auto made = send({"POST", "ua/v1/user/", signUp + "&firstName=" + std::string(kMaxFieldBytes, 'n')});
  // Uses the address of the refused sign-ups and does make the account, so it has to come after
  // the table.
  EXPECT_EQ(made.status, 200) << made.body.substr(0, 300);
}

// Each number a route reads from its request, unparsable or out of its range: 400. The forms the
// application sends are taken.
TEST_F(FakeServiceInput, ABadNumberIsRefusedWith400) {
  const std::string ktst = "?ktst=" + encoded(token);
  // Twenty nines, about 1e20, are past even an unsigned 64-bit number, whose largest is about
  // 1.8e19. It is a text because no integer type here could hold it.
  const std::string huge = "99999999999999999999";
  // 101 is also the guide in the attendees paths below.
  fakeservice::setLimitedEvent(service, 4, 1, 10, false, false, 101);
  struct Case {
    const char* name;
    Sent sent;
    int status = 400;
  };
  // Some rows guard against lenient parsing: "12abc" must not pass as 12, and "nan" and "inf",
  // which the standard parsers accept as doubles, are refused; 1e999 is past the largest double,
  // about 1.8e308. Attendees take a fraction such as 1747123456.25, while to-do lists take whole
  // stamps only and refuse 1.5. Album 99999999999 would fit 64 bits but not 32, and is refused. In
  // 1.5e%2B20 the plus sign is encoded, as a bare one in a query may be read as a space.
  const Case cases[] = {
      {"attendees since a word", {"GET", "ua/v1/guide/101/attendees/?since=abc"}},
      {"attendees since past a double", {"GET", "ua/v1/guide/101/attendees/?since=1e999"}},
      {"attendees since nothing", {"GET", "ua/v1/guide/101/attendees/?since="}},
      {"attendees since not a number", {"GET", "ua/v1/guide/101/attendees/?since=nan"}},
      {"attendees since infinity", {"GET", "ua/v1/guide/101/attendees/?since=inf"}},
      {"attendees since a number and more", {"GET", "ua/v1/guide/101/attendees/?since=12abc"}},
      {"attendees of a guide past the ids", {"GET", "ua/v1/guide/" + huge + "/attendees/"}},
      {"attendees since a stamp", {"GET", "ua/v1/guide/101/attendees/?since=1747123456789"}, 200},
      {"attendees since a fraction", {"GET", "ua/v1/guide/101/attendees/?since=1747123456.25"}, 200},
      {"attendees since an exponent", {"GET", "ua/v1/guide/101/attendees/?since=1.5e%2B20"}, 200},
      {"connections since a word", {"GET", "ua/v1/connection/" + ktst + "&since=abc"}},
      {"connections since past a double", {"GET", "ua/v1/connection/" + ktst + "&since=-1e999"}},
      {"connections since 0", {"GET", "ua/v1/connection/" + ktst + "&since=0"}, 200},
      {"note's time a word", {"POST", "ua/v1/connection/p1/" + ktst + "&action=edit&ts=abc", "note=hi"}},
      {"card's time past a double", {"POST", "ua/v1/card/" + ktst + "&ts=1e999", "card_id=c1"}},
      {"checking in to a guide past the ids", {"POST", "ua/v1/attendance/" + huge + "/" + ktst + "&attending=true"}},
      {"to-do lists since a word", {"GET", "ua/v2/todolists/?since=abc", "", "", token}},
      {"to-do lists since past the stamps", {"GET", "ua/v2/todolists/?since=" + huge, "", "", token}},
      {"to-do lists since a fraction", {"GET", "ua/v2/todolists/?since=1.5", "", "", token}},
      {"to-do lists since a stamp", {"GET", "ua/v2/todolists/?since=1747123456789", "", "", token}, 200},
      {"schedule items since a word", {"GET", "ua/v2/tolvanescheduleitems/?since=x", "", "", token}},
      {"attendance info of a guide that is a word", {"GET", "ua/v2/schedule_connections/?guide=abc", "", "", token}},
      {"seats of an event past the ids", {"GET", "ua/v2/limited_event/" + huge + "/"}},
      {"connections at an event past the ids", {"GET", "ua/v2/event-connections/" + huge + "/", "", "", token}},
      {"messages after a word", {"GET", "service/v2/guides/g/messages/?inbox_id=1&min_id=abc"}},
      {"messages after an id past the ids", {"GET", "service/v2/guides/g/messages/?inbox_id=1&min_id=" + huge}},
      {"messages after an id", {"GET", "service/v2/guides/g/messages/?inbox_id=1&min_id=3"}, 200},
      {"photos of an album that is a word", {"GET", "service/v2/guides/g/photos/?album=abc"}},
      {"photos of an album past the ids", {"GET", "service/v2/guides/g/photos/?album=99999999999"}},
      {"photos of an album", {"GET", "service/v2/guides/g/photos/?album=1"}, 200},
      {"an upload to an album that is a word",
       {"POST", "service/v2/guides/g/photos/upload/", photoUpload("1x", ""), std::string("multipart/form-data; boundary=") + kBoundary}},
      {"a report of a photo past the ids", {"POST", "service/v2/guides/g/photos/report/" + huge + "/"}},
      {"a timeline's count a word",
       {"GET", "1.1/statuses/user_timeline.json?screen_name=fest&count=abc", "", "", "", true}},
      {"a search older than a negative id", {"GET", "1.1/search/tweets.json?q=fest&max_id=-1", "", "", "", true}},
      {"a timeline's page", {"GET", "1.1/statuses/user_timeline.json?screen_name=fest&count=20&max_id=5", "", "", "", true}, 200},
      {"a repost of a post past the ids", {"POST", "1.1/statuses/retweet/" + huge + ".json", "", "", "", true}},
  };
  // The rows share one service, which is harmless to their order: those expected to succeed only
  // read.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Heard heard = send(c.sent);
    // EXPECT and not ASSERT, so one wrong row does not hide the results of the rest. The body is
    // cut to keep a long answer from flooding the output.
    EXPECT_EQ(heard.status, c.status) << heard.body.substr(0, 300);
  }
}

}  // namespace
