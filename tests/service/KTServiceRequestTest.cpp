/*
 * Exercises how a request turns parameters into an address or a multipart body, and how a queue
 * sends requests, retries them and reports the outcome. The first tests compare built addresses
 * and bodies without sending anything. The later ones send requests to a fake service and drive
 * the main loop by hand, so replies, drops, delays and time-outs arrive while a test waits. A
 * recorder notes the delegate callbacks in order, and the assertions compare that list with the
 * queue's counters and the requests the fake service saw. Reply, fault, reachability and queueing
 * steps are ordered deliberately, because a queued request may start at once.
 */
#include <nlohmann/json.hpp>

#include "ServiceFixture.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Error.h"
#include "platform/graphics/Image.h"
#include "service/KTService.h"
#include "service/KTServiceIdentity.h"
#include "service/KTServiceRequest.h"

using kestroval::KTQueuedRequestDelegate;
using kestroval::KTService;
using kestroval::KTServiceRequest;
using platform::Value;

namespace {

// Records what a delegate hears.
struct RequestRecorder {
  // The callbacks below capture this, so a recorder has to stay at one address and outlive the
  // requests that report to it. Copying or moving one would leave the delegate writing into the
  // old object.
  std::shared_ptr<KTQueuedRequestDelegate> delegate = std::make_shared<KTQueuedRequestDelegate>();
  // Holds one word per callback in the order of arrival, so a test can check the sequence as well
  // as the fact. A plain success gives data, response, object.
  std::vector<std::string> events;
  Value object;
  std::string text;
  platform::Error error;

  // Passing false leaves the temporary-failure callback unset, which stands for a delegate that
  // does not implement that method.
  explicit RequestRecorder(bool temporary = true) {
    delegate->requestDidPermanentlyFailWithError = [this](KTServiceRequest&, const platform::Error& e) {
      events.push_back("permanent");
      error = e;
    };
    if (temporary) {
      delegate->requestDidTemporarilyFailWithError = [this](KTServiceRequest&, const platform::Error& e) {
        events.push_back("temporary");
        error = e;
        return true;
      };
    }
    delegate->requestDidCompleteWithData = [this](KTServiceRequest&, const std::string&) { events.push_back("data"); };
    delegate->requestDidCompleteWithResponse = [this](KTServiceRequest&, const std::string& t) {
      events.push_back("response");
      text = t;
    };
    delegate->requestDidCompleteWithObject = [this](KTServiceRequest&, const Value& o) {
      events.push_back("object");
      object = o;
    };
  }
  bool heard() const { return !events.empty(); }
  // True once an outcome is final: "object" is the last of the three success callbacks and
  // "permanent" ends a failed request. A "temporary" entry does not count, so waiting on this can
  // span several retries.
  bool ended() const {
    return std::find(events.begin(), events.end(), "object") != events.end() ||
           std::find(events.begin(), events.end(), "permanent") != events.end();
  }
  size_t count(const std::string& e) const { return size_t(std::count(events.begin(), events.end(), e)); }
};

// Captures alerts instead of showing them. The presenter is a static setting of the request class,
// so it is installed for the lifetime of this object and cleared in the destructor; otherwise the
// lambda would keep pointing at a dead object.
struct Alerts {
  // Title and message of each alert in order; the message is nullopt when an alert has a title
  // alone.
  std::vector<std::pair<std::string, std::optional<std::string>>> shown;
  Alerts() {
    KTServiceRequest::setAlertPresenter(
        [this](const std::string& title, const std::optional<std::string>& message, const std::string& button) {
          // The wording comes from the application's "KTAPI" table.
          EXPECT_EQ(button, "Okay");
          shown.emplace_back(title, message);
        });
  }
  ~Alerts() { KTServiceRequest::setAlertPresenter(nullptr); }
};

}  // namespace

// Pins the query rules. A question mark is added even with no parameters, while an address that
// already has a query is extended with an ampersand. Image and data parameters are left out of a
// GET. Values are percent-encoded as UTF-8, so é becomes %C3%A9, but keys stay as they are, as k[]
// shows. True is written as 1, and parameters follow key order: b, f, n.
TEST(KTServiceRequestSerialization, GetAddressTable) {
  struct Case {
    std::string url;
    Value params;
    std::string expected;
  };
  std::vector<Case> cases = {
      {"http://h/service/v2/categories/", Value::object(), "http://h/service/v2/categories/?"},
      {"http://h/p/?a=1", Value{{"b", "2"}}, "http://h/p/?a=1&b=2"},
      {"http://h/p/", Value{{"photo", KTServiceRequest::imageParameter("JPEG")}}, "http://h/p/?"},
      {"http://h/p/", Value{{"data", KTServiceRequest::dataParameter("raw")}, {"q", "x"}}, "http://h/p/?q=x"},
      {"http://h/p/", Value{{"q", "a b&c=d/é!*'();:@+$,?%#[]"}},
       "http://h/p/?q=a%20b%26c%3Dd%2F%C3%A9%21%2A%27%28%29%3B%3A%40%2B%24%2C%3F%25%23%5B%5D"},
      {"http://h/p/", Value{{"n", 42}, {"f", 1.5}, {"b", true}}, "http://h/p/?b=1&f=1.5&n=42"},
      {"http://h/p/", Value{{"k[]", "v"}}, "http://h/p/?k[]=v"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KTServiceRequest::serializeURL(c.url, c.params, "GET"), c.expected) << c.url << " " << c.params.dump();
  }
}

// Plain values come first, then images, then raw data, which differs from simple key order: title
// sorts after cover.jpg and notes.bin yet precedes both in the body. The key of a file parameter
// becomes its filename, while the form names imgFile and dataFile are fixed.
TEST(KTServiceRequestSerialization, MultipartBodyIsByteExact) {
  // The explicit length of 4 keeps the zero byte and the byte after it. Built from the bare
  // literal, the string would stop after two bytes and the test would no longer cover binary
  // content.
  Value params{{"title", "Zoë"}, {"count", 3}, {"cover.jpg", KTServiceRequest::imageParameter(std::string("\xFF\xD8\x00\x01", 4))},
               {"notes.bin", KTServiceRequest::dataParameter("AB")}};
  auto request = KTServiceRequest::serviceRequestWithURL("http://h/upload/", params, "POST", "", {});
  const std::string b = KTServiceRequest::kBoundary;
  // One boundary line opens the body and one follows each part, so a separator is shared between
  // neighbours. The two extra dashes appear just after the last file part.
  std::string expected = "--" + b + "\r\n" +
                         "Content-Disposition: form-data; name=\"count\"\r\n\r\n3\r\n--" + b + "\r\n" +
                         "Content-Disposition: form-data; name=\"title\"\r\n\r\nZoë\r\n--" + b + "\r\n" +
                         "Content-Disposition: form-data; name=\"imgFile\"; filename=\"cover.jpg\"\r\n"
                         "Content-Type: image/jpg\r\n\r\n" + std::string("\xFF\xD8\x00\x01", 4) + "\r\n--" + b + "\r\n" +
                         "Content-Disposition: form-data; name=\"dataFile\"; filename=\"notes.bin\"\r\n"
                         "Content-Type: content/unknown\r\n\r\nAB\r\n--" + b + "--\r\n";
  EXPECT_EQ(request->request().httpBody(), expected);
  // The header has to name the same boundary as the body, or the receiver cannot split the parts.
  EXPECT_EQ(request->request().valueForHTTPHeaderField("Content-Type"), "multipart/form-data; boundary=" + b);
  EXPECT_EQ(b.size(), 40u);

  // With no parameters the POST body is the opening boundary line alone, without the closing form
  // that ends in two dashes.
  auto empty = KTServiceRequest::serviceRequestWithURL("http://h/upload/", Value::object(), "POST", "", {});
  EXPECT_EQ(empty->request().httpBody(), "--" + b + "\r\n");
  // For DELETE the parameters go nowhere: the address gains no query and the body stays empty.
  auto other = KTServiceRequest::serviceRequestWithURL("http://h/x/", Value{{"a", "1"}}, "DELETE", "", {});
  EXPECT_EQ(other->request().url(), "http://h/x/");
  EXPECT_EQ(other->request().httpBody(), "");
}

TEST(KTServiceRequestSerialization, BitmapImageTravelsAsJPEGAtNinetyPercent) {
  // In these pixel values the lowest byte is blue. The base colour has blue 0x11, about 0.07, and
  // the top half has 0xCC, which is 0.8, so the two halves stay easy to tell apart after lossy
  // compression.
  std::vector<uint32_t> pixels(32 * 32, 0xFFCC2211u);
  // The first 32 * 16 = 512 pixels are the upper 16 of 32 rows.
  for (int i = 0; i < 32 * 16; ++i) pixels[size_t(i)] = 0xFF1122CCu;  // a blue top half tells up from down
  // Stored rotated: the receiver gets it upright.
  platform::Image image(32, 32, pixels, 1.0, platform::Image::Orientation::Down);
  Value params{{"caption", "hi"}, {"photo.jpg", KTServiceRequest::imageParameter(image)}};
  auto request = KTServiceRequest::serviceRequestWithURL("http://h/upload/", params, "POST", "", {});
  const std::string& body = request->request().httpBody();
  const std::string head = "Content-Disposition: form-data; name=\"imgFile\"; filename=\"photo.jpg\"\r\n"
                           "Content-Type: image/jpg\r\n\r\n";
  // Cuts the image bytes out of the body: they begin right after the part header and run to the
  // closing boundary. This works because the image is the last part here, the caption being a
  // plain value that goes first.
  size_t start = body.find(head);
  ASSERT_NE(start, std::string::npos);
  start += head.size();
  // Searching from start keeps the match behind the payload's beginning, and the leading line
  // break belongs to the boundary, not to the image.
  size_t end = body.find("\r\n--" + std::string(KTServiceRequest::kBoundary) + "--\r\n", start);
  ASSERT_NE(end, std::string::npos);
  std::vector<uint8_t> jpeg(body.begin() + long(start), body.begin() + long(end));
  // Equality with the 0.9 encoding fixes the quality, and the inequality below proves that the
  // quality setting really changes the bytes, so the first check means something.
  EXPECT_EQ(jpeg, image.jpegData(0.9));
  EXPECT_NE(jpeg, image.jpegData(1.0));
  auto decoded = platform::Image::imageWithData(jpeg);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixelWidth(), 32);
  EXPECT_EQ(decoded->pixelHeight(), 32);
  // The blue half is now at the bottom.
  EXPECT_GT(decoded->colorAtPixel(16, 28).blue(), 0.6);
  // Turning the picture upright maps row r to row 31 - r. Row 28 therefore comes from stored row
  // 3, which is blue, and row 3 from stored row 28, which is not. The limits 0.6 and 0.4 leave
  // room for compression loss.
  EXPECT_LT(decoded->colorAtPixel(16, 3).blue(), 0.4);
  // A GET leaves the image out of the address.
  EXPECT_EQ(KTServiceRequest::serializeURL("http://h/p/", params, "GET"), "http://h/p/?caption=hi");
}

TEST_F(ServiceFixture, PostBodyArrivesUnchangedWithIdentityHeaders) {
  // The source of the install id is a replaceable static function. It is fixed here, before the
  // request is made, so the identity headers can be predicted, and the defaults are restored at
  // the end of the test so that later tests do not inherit it.
  kestroval::KTServiceIdentity::installId = [] { return std::string("ABCDEF0123456789ABCDEF0123456789"); };
  kestroval::KTSecurity::resetForTesting();
  fake.setReply("POST", "/service/v2/photos/", fakeservice::FakeReply::json({{"ok", 1}}));
  RequestRecorder rec;
  auto request = KTServiceRequest::serviceRequestWithGraphPath(
      "photos/", Value{{"caption", "hi"}, {"p.jpg", KTServiceRequest::imageParameter("JPEGDATA")}}, "POST", "", rec.delegate);
  request->start();
  ASSERT_TRUE(support::runMainLoopUntil([&] { return rec.ended(); }));
  auto got = fake.requestsTo("POST", "/service/v2/photos/");
  ASSERT_EQ(got.size(), 1u);
  // Compares what the service received with what the request object holds, so a change to the body
  // on its way out would show.
  EXPECT_EQ(got[0].body, request->request().httpBody());
  EXPECT_EQ(got[0].header("X-KT-UID"), "ABCDEF0123456789ABCDEF0123456789");
  // The second identity header is the SHA-1 of the install id followed directly by the salt,
  // written in hex. A 20-byte digest gives the 40 characters checked below.
  EXPECT_EQ(got[0].header("X-KT-SUID"),
            platform::sha1Hex("ABCDEF0123456789ABCDEF0123456789" + kestroval::KTServiceSettings::deviceIdentitySalt()));
  EXPECT_EQ(got[0].header("X-KT-SUID").size(), 40u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // rest of the header is left open.
  EXPECT_TRUE(got[0].header("User-Agent").rfind("Kestroval/1.0_1 (", 0) == 0) << got[0].header("User-Agent");
  EXPECT_FALSE(got[0].header("Accept-Language").empty());
  EXPECT_EQ(rec.events, (std::vector<std::string>{"data", "response", "object"}));
  EXPECT_EQ(rec.object, (Value{{"ok", 1}}));
  kestroval::KTServiceIdentity::resetToDefaults();
}

// The text callback gets the raw body, while the object callback gets the parsed form. A bare true
// is wrapped as an object with the string "true" under "result"; false, unparsable text and an
// empty body all give a default Value. None of these counts as a failure, so the object callback
// still ends the wait.
TEST_F(ServiceFixture, RepliesReachTheDelegateInThreeForms) {
  struct Case {
    std::string body;
    Value object;
  };
  std::vector<Case> cases = {
      {"true", Value{{"result", "true"}}},
      {"false", Value()},
      {"[1,2]", Value{1, 2}},
      {"<html>oops</html>", Value()},
      {"", Value()},
  };
  for (const auto& c : cases) {
    // Replaces the reply for the same path on each pass, before the request starts.
    fake.setReply("GET", "/service/v2/reply/", fakeservice::FakeReply::text(c.body));
    RequestRecorder rec;
    auto request = KTServiceRequest::serviceRequestWithGraphPath("reply/", rec.delegate);
    request->start();
    ASSERT_TRUE(support::runMainLoopUntil([&] { return rec.ended(); }));
    EXPECT_EQ(rec.text, c.body);
    EXPECT_EQ(rec.object, c.object) << c.body;
    EXPECT_FALSE(request->inProgress());
  }
}

// The alert text depends on the shape of the error entry. An object supplies its message, though
// code 5 gets a general text in place of "internal"; a string is shown as it is; a number gives an
// alert without a message. Status 400 does not turn the reply into a failure: the delegate
// receives the whole reply, including the extra field.
TEST_F(ServiceFixture, ErrorEntryShowsAlertAndStillReachesDelegate) {
  struct Case {
    Value error;
    std::optional<std::string> message;
  };
  std::vector<Case> cases = {
      {Value{{"code", 7}, {"message", "Code already used"}}, "Code already used"},
      {Value{{"code", 5}, {"message", "internal"}}, "Sorry, an unknown error has occurred"},
      {Value("Plain text error"), "Plain text error"},
      {Value(12), std::nullopt},
  };
  for (const auto& c : cases) {
    // Created inside the loop so that each case starts with an empty list and the count of one
    // below refers to this case alone.
    Alerts alerts;
    Value reply{{"error", c.error}, {"extra", 1}};
    fake.setReply("GET", "/service/v2/redeem/", fakeservice::FakeReply::json(reply, 400));
    RequestRecorder rec;
    auto request = KTServiceRequest::serviceRequestWithGraphPath("redeem/", rec.delegate);
    request->start();
    ASSERT_TRUE(support::runMainLoopUntil([&] { return rec.ended(); }));
    ASSERT_EQ(alerts.shown.size(), 1u) << c.error.dump();
    EXPECT_EQ(alerts.shown[0].first, "Alert");
    EXPECT_EQ(alerts.shown[0].second, c.message);
    EXPECT_EQ(rec.object, reply);
    EXPECT_EQ(request->statusCode(), 400);
  }
}

// Gives each queue test a fresh queue and a set of paths that answer with success.
class QueueTest : public ServiceFixture {
 protected:
  void SetUp() override {
    // The base set-up has to run first, since the replies below are added to the fake service it
    // provides.
    ServiceFixture::SetUp();
    // Paths of the fault tests answer like any known path once their fault lets them through.
    for (const char* path : {"old/", "new/", "slow/", "slow/1/", "slow/2/", "third/"}) {
      fake.setReply("GET", std::string("/service/v2/") + path, fakeservice::FakeReply::json({{"ok", true}}));
    }
  }
  // Built together with the fixture object, before SetUp runs, and new for each test, so no
  // waiting request or retry pause carries over.
  std::shared_ptr<KTService> queue = KTService::create();
};

TEST_F(QueueTest, NotFoundIsPermanentEvenWithAttemptsLeft) {
  RequestRecorder rec;
  auto request = KTServiceRequest::serviceRequestWithGraphPath("guides/missing/", rec.delegate);
  // Leaves four attempts unused on purpose: a 404 must end the request at once rather than use up
  // the limit.
  request->setMaxAttempts(5);
  queue->queueRequestWithTag(request, "versionCheck");
  ASSERT_TRUE(support::runMainLoopUntil([&] { return rec.ended(); }));
  // Lets events that are still pending run, so a second callback after the permanent failure would
  // show up in the list.
  support::pumpMainLoop();
  EXPECT_EQ(rec.events, std::vector<std::string>{"permanent"});
  EXPECT_EQ(rec.error.domain, "FileWrapper");
  EXPECT_EQ(rec.error.code, 404);
  EXPECT_EQ(rec.error.localizedDescription, "File not found error.");
  EXPECT_EQ(queue->queuedCount(), 0u);
  EXPECT_EQ(queue->requestsInProgress(), 0);
  EXPECT_EQ(request->attempts(), 1);
  // Zero means that no retry pause is under way; a permanent failure must not start one.
  EXPECT_EQ(queue->retryInterval(), 0.0);
}

// The first failure is temporary: the request stays queued but gives up its slot. After the 25
// second pause the second attempt uses up the limit, so that failure is permanent and the request
// leaves the queue.
TEST_F(QueueTest, MaxAttemptsTwoFailsTemporarilyThenPermanently) {
  fake.addFault(fakeservice::FakeFault::dropping("/service/v2/flaky/"));
  RequestRecorder rec;
  auto request = KTServiceRequest::serviceRequestWithGraphPath("flaky/", rec.delegate);
  request->setMaxAttempts(2);
  queue->queueRequestWithTag(request, "storelisting");
  // Waits on heard rather than ended, because a temporary failure is not a final outcome.
  ASSERT_TRUE(support::runMainLoopUntil([&] { return rec.heard(); }));
  EXPECT_EQ(rec.events, std::vector<std::string>{"temporary"});
  EXPECT_EQ(queue->queuedCount(), 1u);
  EXPECT_EQ(queue->requestsInProgress(), 0);
  support::runMainLoopFor(25);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return rec.events.size() == 2; }));
  EXPECT_EQ(rec.events, (std::vector<std::string>{"temporary", "permanent"}));
  EXPECT_EQ(queue->queuedCount(), 0u);
  EXPECT_EQ(request->attempts(), 2);
}

// No limit is set on the request, so the class default applies. It has to be above 4 for the
// fourth failure here to be still temporary.
TEST_F(QueueTest, WithoutLimitEveryFailureIsTemporary) {
  fake.addFault(fakeservice::FakeFault::dropping("/service/v2/flaky/"));
  RequestRecorder rec;
  auto request = KTServiceRequest::serviceRequestWithGraphPath("flaky/", rec.delegate);
  queue->queueRequestWithTag(request, "ratesrequest");
  // The pauses grow by 30 seconds: 25 after the first failure, 55 after the second and 85 after
  // the third. The fourth failure is awaited after the loop.
  double delay = 25;
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(support::runMainLoopUntil([&] { return rec.events.size() == size_t(i); }));
    support::runMainLoopFor(delay);
    delay += 30;
  }
  ASSERT_TRUE(support::runMainLoopUntil([&] { return rec.events.size() == 4; }));
  EXPECT_EQ(rec.count("temporary"), 4u);
  EXPECT_EQ(queue->queuedCount(), 1u);
}

TEST_F(QueueTest, RetriesWaitAtMostFiveMinutesAndARequestGivesUpAfterItsAttempts) {
  fake.addFault(fakeservice::FakeFault::dropping("/service/v2/flaky/"));
  RequestRecorder rec;
  auto request = KTServiceRequest::serviceRequestWithGraphPath("flaky/", rec.delegate);
  queue->queueRequestWithTag(request, "ratesrequest");
  const int attempts = KTServiceRequest::kDefaultMaxAttempts;
  // Stops one short of the limit because the last failure is permanent and is followed by no
  // pause.
  for (int i = 1; i < attempts; ++i) {
    ASSERT_TRUE(support::runMainLoopUntil([&] { return rec.events.size() == size_t(i); }));
    // The expected pause is 25 seconds plus 30 for each earlier failure, cut off at
    // kMaxRetryDelay. After failure 4, for instance, the sum is 25 + 90 = 115 before the cap is
    // applied.
    EXPECT_EQ(queue->retryInterval(), std::min(25.0 + 30.0 * (i - 1), KTService::kMaxRetryDelay)) << "after failure " << i;
    support::runMainLoopFor(queue->retryInterval());
  }
  ASSERT_TRUE(support::runMainLoopUntil([&] { return rec.events.size() == size_t(attempts); }));
  EXPECT_EQ(rec.count("temporary"), size_t(attempts - 1));
  EXPECT_EQ(rec.events.back(), "permanent");
  EXPECT_EQ(request->attempts(), attempts);
  EXPECT_EQ(queue->queuedCount(), 0u);
  EXPECT_EQ(queue->requestsInProgress(), 0);
  // Runs through the longest possible pause to show that nothing more is sent once the request has
  // given up.
  support::runMainLoopFor(KTService::kMaxRetryDelay);
  EXPECT_EQ(fake.requestCount(), size_t(attempts));
}

TEST_F(QueueTest, RetryWaitsTwentyFiveSecondsThenFiftyFive) {
  // The fault is used up after two requests, so the third attempt gets the reply set on the next
  // line.
  fake.addFault(fakeservice::FakeFault::dropping("/service/v2/flaky/", 2));
  fake.setReply("GET", "/service/v2/flaky/", fakeservice::FakeReply::json({{"done", true}}));
  RequestRecorder rec;
  queue->queueRequestWithTag(KTServiceRequest::serviceRequestWithGraphPath("flaky/", rec.delegate), "t");
  ASSERT_TRUE(support::runMainLoopUntil([&] { return rec.events.size() == 1; }));
  EXPECT_EQ(queue->retryInterval(), 25.0);

  // Brackets the retry: at 24.9 seconds the service has seen one request, and the remaining 0.1
  // brings the second. The next block does the same around 55.
  support::runMainLoopFor(24.9);
  EXPECT_EQ(fake.requestCount(), 1u);
  support::runMainLoopFor(0.1);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return rec.events.size() == 2; }));
  EXPECT_EQ(fake.requestCount(), 2u);
  EXPECT_EQ(queue->retryInterval(), 55.0);

  support::runMainLoopFor(54.9);
  EXPECT_EQ(fake.requestCount(), 2u);
  support::runMainLoopFor(0.1);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return rec.ended(); }));
  EXPECT_EQ(rec.events, (std::vector<std::string>{"temporary", "temporary", "data", "response", "object"}));
  // A request done for good clears the timer: the next failure starts again at 25 s.
  EXPECT_EQ(queue->retryInterval(), 0.0);
}

TEST_F(QueueTest, CancelledRequestStaysSilent) {
  // The delay keeps the request running while it is cancelled below; an immediate reply would
  // leave nothing to cancel.
  fake.addFault(fakeservice::FakeFault::delaying("/service/v2/slow/", 0.3));
  RequestRecorder rec;
  auto request = KTServiceRequest::serviceRequestWithGraphPath("slow/", rec.delegate);
  queue->queueRequestWithTag(request, "fetchImageUrls");
  EXPECT_TRUE(request->inProgress());
  queue->cancelRequestWithTag("fetchImageUrls");
  // Cancelling takes effect at once: the entry and its slot are gone before the main loop runs
  // again.
  EXPECT_EQ(queue->queuedCount(), 0u);
  EXPECT_EQ(queue->requestsInProgress(), 0);
  EXPECT_FALSE(request->inProgress());
  // The condition is never true, so this runs for the full 0.6 seconds, twice the delay of the
  // reply, and gives a late callback time to appear.
  support::runMainLoopUntil([] { return false; }, 0.6);
  EXPECT_FALSE(rec.heard());
  // An unknown tag is simply ignored.
  queue->cancelRequestWithTag("no such tag");
  EXPECT_EQ(queue->queuedCount(), 0u);
}

TEST_F(QueueTest, ThreeRequestsShareTwoSlots) {
  fake.addFault(fakeservice::FakeFault::delaying("/service/v2/slow/.*", 0.2));
  // Held by pointer because the callbacks keep the recorder's address; growing a vector of plain
  // recorders would move them.
  std::vector<std::unique_ptr<RequestRecorder>> recs;
  std::vector<std::shared_ptr<KTServiceRequest>> requests;
  for (int i = 0; i < 3; ++i) {
    recs.push_back(std::make_unique<RequestRecorder>());
    requests.push_back(KTServiceRequest::serviceRequestWithGraphPath("slow/" + std::to_string(i) + "/", recs[i]->delegate));
    queue->queueRequestWithTag(requests[i], "t" + std::to_string(i));
  }
  // The first two requests start as soon as they are queued and the third finds no free slot.
  EXPECT_EQ(queue->requestsInProgress(), 2);
  EXPECT_TRUE(requests[0]->inProgress());
  EXPECT_TRUE(requests[1]->inProgress());
  EXPECT_FALSE(requests[2]->inProgress());
  // Either of the two may finish first. As soon as one does, the third must be running, without
  // waiting for a timer.
  ASSERT_TRUE(support::runMainLoopUntil([&] { return recs[0]->ended() || recs[1]->ended(); }));
  EXPECT_TRUE(requests[2]->inProgress());
  ASSERT_TRUE(support::runMainLoopUntil([&] { return recs[2]->ended(); }));
  // The third request ending does not prove that the other two have, so the queue is awaited
  // separately before the slots are counted.
  ASSERT_TRUE(support::runMainLoopUntil([&] { return queue->queuedCount() == 0; }));
  EXPECT_EQ(queue->requestsInProgress(), 0);
}

TEST_F(QueueTest, SameTagReplacesWaitingRequestSilently) {
  // Being offline keeps the first request waiting, so that it is replaced before it is sent.
  // Replacing a running one behaves differently and is tested further down.
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::NotReachable);
  RequestRecorder first, second;
  queue->queueRequestWithTag(KTServiceRequest::serviceRequestWithGraphPath("categories/", first.delegate), "storelisting");
  queue->queueRequestWithTag(KTServiceRequest::serviceRequestWithGraphPath("categories/", second.delegate), "storelisting");
  EXPECT_EQ(queue->queuedCount(), 1u);
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWiFi);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return second.ended(); }));
  EXPECT_FALSE(first.heard());
  // Both requests use the same path, so the count of one, together with the silent first recorder,
  // shows that the replaced request was never sent.
  EXPECT_EQ(fake.requestCount(), 1u);
}

TEST_F(QueueTest, NothingSentOfflineAndAllSentWhenNetworkReturns) {
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::NotReachable);
  EXPECT_FALSE(KTService::hasConnection());
  RequestRecorder a, b, c;
  for (auto* rec : {&a, &b, &c}) {
    queue->queueRequestWithTag(KTServiceRequest::serviceRequestWithGraphPath("categories/", rec->delegate), "");
  }
  // Long enough to cover the usual first pauses of 25 and 55 seconds, so a timer running while
  // offline would have sent something.
  support::runMainLoopFor(120);
  EXPECT_EQ(queue->requestsInProgress(), 0);
  EXPECT_EQ(fake.requestCount(), 0u);
  // A mobile connection counts as being online too. Two requests can run at a time, so the third
  // follows when a slot is free.
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWWAN);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return a.ended() && b.ended() && c.ended(); }));
  EXPECT_EQ(fake.requestCount(), 3u);
  EXPECT_EQ(queue->queuedCount(), 0u);
}

TEST_F(QueueTest, FailureWhileOfflineStartsNoTimerAndRetriesWhenOnline) {
  fake.addFault(fakeservice::FakeFault::dropping("/service/v2/flaky/", 1));
  RequestRecorder rec;
  queue->queueRequestWithTag(KTServiceRequest::serviceRequestWithGraphPath("flaky/", rec.delegate), "t");
  // Goes offline after the request has started but before its failure is heard, so the failure is
  // handled without a connection. In that state no pause is started, and the return of the network
  // triggers the retry.
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::NotReachable);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return rec.heard(); }));
  EXPECT_EQ(queue->retryInterval(), 0.0);
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWiFi);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return rec.ended(); }));
  // The point is that a second request was sent. Its answer is not checked, since ended accepts a
  // final success or a final failure.
  EXPECT_EQ(fake.requestCount(), 2u);
}

TEST_F(QueueTest, TransportFailureFreesTheSlotWhateverTheDelegate) {
  struct Case {
    const char* name;
    bool delegateGone;
    size_t queuedAfterFailure;  // a request nobody hears is dropped; one that can't hear "for now" waits
    // Total requests the service should have seen after one 25 second pause: 1 means the request
    // was not retried, 2 means it was.
    size_t requestsAfterTick;
  };
  const Case cases[] = {{"delegate gone", true, 0, 1}, {"no temporary-failure method", false, 1, 2}};
  for (const auto& c : cases) {
    // The fake service is shared by the cases, so faults and recorded requests are cleared to let
    // each count start from zero.
    fake.clearFaults();
    fake.clearRequests();
    fake.addFault(fakeservice::FakeFault::dropping("/service/v2/flaky/"));
    auto service = KTService::create();
    auto rec = std::make_unique<RequestRecorder>(false);
    service->queueRequestWithTag(KTServiceRequest::serviceRequestWithGraphPath("flaky/", rec->delegate), "t");
    ASSERT_EQ(service->requestsInProgress(), 1) << c.name;
    // Done after the start was confirmed, so the failure finds no one to report to. The recorder
    // holds the test's only reference, and the case relies on the request not keeping the delegate
    // alive.
    if (c.delegateGone) rec->delegate.reset();
    ASSERT_TRUE(support::runMainLoopUntil([&] { return service->requestsInProgress() == 0; })) << c.name;
    EXPECT_EQ(service->queuedCount(), c.queuedAfterFailure) << c.name;
    EXPECT_FALSE(rec->heard()) << c.name;
    support::runMainLoopFor(25);
    // Waits up to 2 seconds for the retry to arrive. The result is not used, because the exact
    // count is checked below once the slot is free again.
    support::runMainLoopUntil([&] { return fake.requestCount() == c.requestsAfterTick; }, 2);
    ASSERT_TRUE(support::runMainLoopUntil([&] { return service->requestsInProgress() == 0; })) << c.name;
    EXPECT_EQ(fake.requestCount(), c.requestsAfterTick) << c.name;
    // In the second case the request is still queued for another try and has to be removed; in the
    // first there is nothing left under this tag.
    service->cancelRequestWithTag("t");
    EXPECT_EQ(service->queuedCount(), 0u) << c.name;
    EXPECT_EQ(service->requestsInProgress(), 0) << c.name;
  }
}

TEST_F(QueueTest, RunningRequestReplacedByTagIsHeardButNeverRetried) {
  struct Case {
    const char* name;
    bool fails;
    std::vector<std::string> heard;
  };
  const Case cases[] = {{"completes", false, {"data", "response", "object"}}, {"fails for now", true, {"temporary"}}};
  for (const auto& c : cases) {
    fake.clearFaults();
    fake.clearRequests();
    auto slow = fakeservice::FakeFault::delaying("/service/v2/old/", 0.3);
    // Combines the delay with a drop, so the failing case also fails only after the replacement
    // has been queued.
    slow.dropConnection = c.fails;
    fake.addFault(slow);
    auto service = KTService::create();
    RequestRecorder older, newer;
    auto first = KTServiceRequest::serviceRequestWithGraphPath("old/", older.delegate);
    service->queueRequestWithTag(first, "fetchImageUrls");
    ASSERT_TRUE(first->inProgress()) << c.name;
    // The same tag takes over the queue entry but does not stop the running request. That is why
    // one entry and two used slots are expected below.
    service->queueRequestWithTag(KTServiceRequest::serviceRequestWithGraphPath("new/", newer.delegate), "fetchImageUrls");
    EXPECT_EQ(service->queuedCount(), 1u) << c.name;
    // The replaced request still runs and still holds its slot.
    EXPECT_EQ(service->requestsInProgress(), 2) << c.name;
    first.reset();  // nothing but the queue's bookkeeping and the connection keep it now
    ASSERT_TRUE(support::runMainLoopUntil([&] { return older.heard() && newer.ended(); })) << c.name;
    ASSERT_TRUE(support::runMainLoopUntil([&] { return service->requestsInProgress() == 0; })) << c.name;
    EXPECT_EQ(older.events, c.heard) << c.name;
    EXPECT_EQ(service->queuedCount(), 0u) << c.name;
    // The replaced request has no queue entry any more, so its failure must not leave a pause
    // running.
    EXPECT_EQ(service->retryInterval(), 0.0) << c.name;
    // Far longer than the first 25 second pause, so a retry of the replaced request would reach
    // the service and raise its count above one.
    support::runMainLoopFor(300);
    support::pumpMainLoop();
    EXPECT_EQ(fake.requestsTo("GET", "/service/v2/old/").size(), 1u) << c.name;
    EXPECT_EQ(older.events, c.heard) << c.name;
  }
}

TEST_F(QueueTest, CancellingAWaitingRequestFreesNoSlot) {
  struct Case {
    const char* name;
    bool failedFirst;  // else it never started: two others hold both slots
  };
  const Case cases[] = {{"never started", false}, {"failed for now", true}};
  for (const auto& c : cases) {
    fake.clearFaults();
    // Stalled requests give no answer and so keep their slots while the waiting request is
    // examined.
    fake.addFault(fakeservice::FakeFault::stalling("/service/v2/slow/.*", 0));
    fake.addFault(fakeservice::FakeFault::dropping("/service/v2/flaky/"));
    auto service = KTService::create();
    RequestRecorder blocker1, blocker2, waiting;
    service->queueRequestWithTag(KTServiceRequest::serviceRequestWithGraphPath("slow/1/", blocker1.delegate), "s1");
    // When the request should fail first, one slot is left free so that it can start. Otherwise a
    // second blocker takes that slot and the request never runs.
    if (!c.failedFirst) {
      service->queueRequestWithTag(KTServiceRequest::serviceRequestWithGraphPath("slow/2/", blocker2.delegate), "s2");
    }
    auto request = KTServiceRequest::serviceRequestWithGraphPath("flaky/", waiting.delegate);
    service->queueRequestWithTag(request, "w");
    if (c.failedFirst) {
      ASSERT_TRUE(support::runMainLoopUntil([&] { return waiting.heard(); })) << c.name;
      EXPECT_EQ(waiting.events, std::vector<std::string>{"temporary"}) << c.name;
    }
    ASSERT_FALSE(request->inProgress()) << c.name;
    // Taken before the cancel and compared after it: a request that holds no slot must not lower
    // the count, or the queue would later run too many at once.
    int running = service->requestsInProgress();
    EXPECT_EQ(running, c.failedFirst ? 1 : 2) << c.name;
    size_t events = waiting.events.size();

    service->cancelRequestWithTag("w");
    EXPECT_EQ(service->requestsInProgress(), running) << c.name;
    EXPECT_EQ(service->queuedCount(), c.failedFirst ? 1u : 2u) << c.name;
    // Outlasts both the 25 second pause and the 30 second time-out of the stalled requests, which
    // would free slots. Had the cancelled request stayed queued, it would have been sent and heard
    // by now.
    support::runMainLoopFor(100);
    EXPECT_EQ(waiting.events.size(), events) << c.name;

    service->cancelRequestWithTag("s1");
    // Matches nothing in the case with one blocker, where cancelling an unknown tag has no effect.
    service->cancelRequestWithTag("s2");
    EXPECT_EQ(service->requestsInProgress(), 0) << c.name;
    EXPECT_EQ(service->queuedCount(), 0u) << c.name;
  }
}

TEST_F(QueueTest, FailingRequestsWaitTheirPauseWithoutHoldingASlot) {
  // Two requests that fail every time are ahead of a good one: the good one is not kept waiting behind
  // them, neither at the first failures nor at their retries.
  fake.addFault(fakeservice::FakeFault::dropping("/service/v2/(flaky|old)/"));
  RequestRecorder first, second, good;
  auto a = KTServiceRequest::serviceRequestWithGraphPath("flaky/", first.delegate);
  auto b = KTServiceRequest::serviceRequestWithGraphPath("old/", second.delegate);
  auto c = KTServiceRequest::serviceRequestWithGraphPath("third/", good.delegate);
  queue->queueRequestWithTag(a, "a");
  queue->queueRequestWithTag(b, "b");
  queue->queueRequestWithTag(c, "c");
  // The two failing requests hold both slots, so the good one has not been tried yet.
  EXPECT_EQ(c->attempts(), 0);
  const double queuedAt = platform::Clock::currentTime();
  ASSERT_TRUE(support::runMainLoopUntil([&] { return good.ended(); }));
  // Less than 25 seconds shows that the good request took a slot freed by a failure instead of
  // waiting for the first retry.
  EXPECT_LT(platform::Clock::currentTime() - queuedAt, 25.0) << "the good request waited for a retry tick";
  EXPECT_EQ(good.events, (std::vector<std::string>{"data", "response", "object"}));
  ASSERT_TRUE(support::runMainLoopUntil([&] { return first.heard() && second.heard(); }));
  // Both wait out their pause idle: no slot is held for them.
  EXPECT_EQ(queue->requestsInProgress(), 0);
  EXPECT_EQ(queue->queuedCount(), 2u);
  // Two failures move the pause on by a single step, to 25 rather than 55, because the waiting
  // requests share one timer.
  EXPECT_EQ(queue->retryInterval(), 25.0);

  // During the pause a new request goes at once; after it both failing ones are tried again.
  RequestRecorder later;
  queue->queueRequestWithTag(KTServiceRequest::serviceRequestWithGraphPath("new/", later.delegate), "later");
  ASSERT_TRUE(support::runMainLoopUntil([&] { return later.ended(); }));
  // The new request came and went through a free slot without causing an early retry of the two
  // that are waiting out their pause.
  EXPECT_EQ(a->attempts(), 1);
  EXPECT_EQ(b->attempts(), 1);
  support::runMainLoopFor(25);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return first.events.size() == 2 && second.events.size() == 2; }));
  EXPECT_EQ(a->attempts(), 2);
  EXPECT_EQ(b->attempts(), 2);
  // The pause goes on from 25 to 55, so the success of the new request in between did not reset it
  // while failed requests were waiting.
  EXPECT_EQ(queue->retryInterval(), 55.0);
  queue->cancelRequestWithTag("a");
  queue->cancelRequestWithTag("b");
  EXPECT_EQ(queue->requestsInProgress(), 0);
  EXPECT_EQ(queue->queuedCount(), 0u);
}

TEST_F(QueueTest, AnUnansweredRequestEndsAtItsTimeOutAndFreesItsSlot) {
  fake.addFault(fakeservice::FakeFault::stalling("/service/v2/slow/.*", 0));
  RequestRecorder hanging1, hanging2, waiting;
  auto a = KTServiceRequest::serviceRequestWithGraphPath("slow/1/", hanging1.delegate);
  // With a single attempt allowed, the time-out of this request is permanent, whereas the other
  // stalled one keeps the default limit and fails temporarily.
  a->setMaxAttempts(1);
  queue->queueRequestWithTag(a, "s1");
  queue->queueRequestWithTag(KTServiceRequest::serviceRequestWithGraphPath("slow/2/", hanging2.delegate), "s2");
  queue->queueRequestWithTag(KTServiceRequest::serviceRequestWithGraphPath("third/", waiting.delegate), "w");
  EXPECT_EQ(queue->requestsInProgress(), 2);
  // Together with the 0.1 below this places the time-out at 30 seconds. Until then both stalled
  // requests keep their slots, so the third stays silent.
  support::runMainLoopFor(29.9);
  EXPECT_FALSE(hanging1.heard());
  EXPECT_FALSE(waiting.heard());
  support::runMainLoopFor(0.1);
  // The last allowed attempt fails for good, the other for now; either way the third gets a slot.
  ASSERT_TRUE(support::runMainLoopUntil([&] { return hanging1.heard() && hanging2.heard(); }));
  EXPECT_EQ(hanging1.events, std::vector<std::string>{"permanent"});
  // The time-out reaches the delegate as an ordinary transport error with its own code.
  EXPECT_EQ(hanging1.error.code, platform::kURLErrorTimedOut);
  EXPECT_EQ(hanging2.events, std::vector<std::string>{"temporary"});
  ASSERT_TRUE(support::runMainLoopUntil([&] { return waiting.ended(); }));
  // This request is still queued for a retry after its temporary failure, so it is removed before
  // the final counts are checked.
  queue->cancelRequestWithTag("s2");
  EXPECT_EQ(queue->requestsInProgress(), 0);
  EXPECT_EQ(queue->queuedCount(), 0u);
}
