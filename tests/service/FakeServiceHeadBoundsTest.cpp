// Any process on the machine reaches the fake service (the demo service of the executable and the standalone
// program are this server), so it bounds what a request may cost it: a head past its bounds is refused from
// its first bytes, not read whole; the request log stays within its budget whatever the requests carry; and a
// request's head and body have a deadline from its connection's acceptance, so peers that trickle bytes
// cannot keep the workers from other requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "PlainSocketClient.h"
#include "fake-service/FakeRequestHead.h"
#include "fake-service/FakeService.h"

namespace {

using fakeservice::FakeReply;
using fakeservice::FakeRequest;
using fakeservice::FakeRequestHead;
using fakeservice::FakeService;
using plainsocket::sendOverPlainSocket;
using SteadyClock = std::chrono::steady_clock;

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long memoryKB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  ADD_FAILURE() << "no " << field;
  return 0;
}

// The process's peak memory from here on: the peak is reset to what the process holds now. (Were it not reset,
// the earlier peak would only hide growth below it, never show growth that is not there.)
long peakMemoryFromNowKB() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return memoryKB("VmHWM");
}

constexpr long kHeadMemoryMarginKB = 16 * 1024;

std::string pingHead(const std::string& fields) {
  return "GET /ping/ HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields + "\r\n";
}

// `lines` field lines of `lineBytes` bytes each, their CRLF included.
std::string fieldLines(std::size_t lines, std::size_t lineBytes) {
  std::string out;
  out.reserve(lines * lineBytes);
  for (std::size_t n = 0; n < lines; ++n) {
    const std::string name = "X-Field-" + std::to_string(n) + ": ";
    out += name + std::string(lineBytes - name.size() - 2, 'f') + "\r\n";
  }
  return out;
}

class FakeServiceHeadBounds : public ::testing::Test {
 protected:
  void SetUp() override {
    service.addRoute("GET", "/ping/", [](const FakeRequest&, FakeService&) { return FakeReply::json({{"pong", true}}); });
    service.addRoute("POST", "/echo/", [](const FakeRequest& request, FakeService&) {
      return FakeReply::json({{"bytes", request.body.size()}});
    });
  }
  FakeService service;
};

TEST_F(FakeServiceHeadBounds, AHeadPastItsBoundsIsRefusedBeforeItIsReadWhole) {
  ASSERT_TRUE(service.start(0));
  const std::size_t sent = std::size_t{64} << 20;  // far past any bound: a server that held it would show
  struct Case {
    const char* name;
    std::string head;                    // sent whole
    std::function<std::string()> rest;   // sent while the client watches for an answer
    int status;
  };
  const Case cases[] = {
      {"a field line that does not end", "GET /ping/ HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Long: ",
       [&] { return std::string(sent, 'a'); }, 431},
      {"a request target that does not end", "GET /ping/?q=", [&] { return std::string(sent, 'a'); }, 414},
      {"field lines within their bound, past the head's", "GET /ping/ HTTP/1.1\r\nHost: 127.0.0.1\r\n",
       [&] { return fieldLines(sent / FakeRequestHead::kMaxFieldLineBytes, FakeRequestHead::kMaxFieldLineBytes) + "\r\n"; },
       431},
      {"more fields than their bound in a small head", pingHead(fieldLines(FakeRequestHead::kMaxFields, 20)),
       [] { return std::string(); }, 431},
      {"a field line one byte past its bound", pingHead(fieldLines(1, FakeRequestHead::kMaxFieldLineBytes + 1)),
       [] { return std::string(); }, 431},
      {"a request line long past its target", "GET /ping/ HTTP/1.1" + std::string(FakeRequestHead::kMaxRequestLineBytes, ' '),
       [] { return std::string(); }, 400},
      {"a field line without a colon", pingHead("X-No-Colon\r\n"), [] { return std::string(); }, 400},
      {"a field line folded onto the one before", pingHead("X-Folded: a\r\n b\r\n"), [] { return std::string(); }, 400},
      {"a space before the colon", pingHead("X-Spaced : a\r\n"), [] { return std::string(); }, 400},
      {"a line that ends without its CR", "GET /ping/ HTTP/1.1\r\nHost: 127.0.0.1\nX-Bare: a\r\n\r\n",
       [] { return std::string(); }, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string rest = c.rest();
    const long before = peakMemoryFromNowKB();
    const auto heard = sendOverPlainSocket(service.port(), c.head, rest);
    EXPECT_EQ(heard.status, c.status) << heard.body;
    EXPECT_LT(memoryKB("VmHWM") - before, kHeadMemoryMarginKB) << "the server held what it was sent";
  }
  EXPECT_TRUE(service.requestsTo("GET", "/ping/").empty()) << "a refused head reached the route";
}

// The bounds leave room for what a client may send: a target, a field line and a count of fields at their
// bounds are served and logged as they came.
TEST_F(FakeServiceHeadBounds, AHeadAtItsBoundsIsServed) {
  ASSERT_TRUE(service.start(0));
  const std::string linePrefix = "GET /ping/?q=";
  const std::string lineSuffix = " HTTP/1.1\r\n";
  const std::string query(FakeRequestHead::kMaxRequestLineBytes - linePrefix.size() - lineSuffix.size(), 'q');
  const std::string longValue(FakeRequestHead::kMaxFieldLineBytes - std::string("X-Long: \r\n").size(), 'v');
  const std::string head = linePrefix + query + lineSuffix + "Host: 127.0.0.1\r\n" +
                           fieldLines(FakeRequestHead::kMaxFields - 2, 40) + "X-Long: " + longValue + "\r\n\r\n";
  ASSERT_LE(head.size(), FakeRequestHead::kMaxHeadBytes);
  EXPECT_EQ(sendOverPlainSocket(service.port(), head, "").status, 200);
  const auto logged = service.requestsTo("GET", "/ping/");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].param("q"), query);
  EXPECT_EQ(logged[0].header("X-Long"), longValue);
}

// Requests within the head's bounds still add up: the log keeps their queries, parameters and header fields
// within a budget of 16 MB, the newest first, while every request is still counted. The log's own count is
// checked, and checked against what it hands out: a count of the process's memory would also count what the
// allocator keeps back, which a sanitizer's quarantine makes large.
TEST_F(FakeServiceHeadBounds, TheRequestLogKeepsHeadsWithinABudget) {
  ASSERT_TRUE(service.start(0));
  const std::size_t requests = 1000;  // about 60 MB of heads, queries and parameters in all
  const std::size_t budget = std::size_t{16} << 20;
  const std::string fields = fieldLines(6, FakeRequestHead::kMaxFieldLineBytes);
  std::string newestQuery;
  for (std::size_t n = 0; n < requests; ++n) {
    newestQuery = "q=" + std::to_string(n) + std::string(7000, 'q');
    const std::string head =
        "GET /ping/?" + newestQuery + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields + "\r\n";
    ASSERT_EQ(sendOverPlainSocket(service.port(), head, "").status, 200) << n;
  }
  EXPECT_EQ(service.requestCount(), requests);
  const auto logged = service.requestsTo("GET", "/ping/");
  ASSERT_FALSE(logged.empty());
  EXPECT_LT(logged.size(), requests) << "the oldest requests are forgotten";
  EXPECT_EQ(logged.back().query, newestQuery);
  std::size_t kept = 0;
  for (const auto& request : logged) {
    kept += request.query.size();
    for (const auto& [name, value] : request.params) kept += name.size() + value.size();
    for (const auto& [name, value] : request.headers) kept += name.size() + value.size();
  }
  EXPECT_LE(kept, budget);
  EXPECT_LE(service.requestLogHeadBytes(), budget) << "the log grew past its budget";
  EXPECT_GE(service.requestLogHeadBytes(), kept) << "the log counts less than it keeps";
  EXPECT_GT(kept, budget / 2) << "the log keeps the newest requests up to its budget";
}

// Twenty connections that send their heads or their bodies a byte at a time hold the workers no longer than
// the deadline: a GET that comes after them is answered, and each of them hears that its request did not
// come in time.
TEST_F(FakeServiceHeadBounds, ConnectionsThatTrickleTheirRequestsDoNotKeepOthersWaiting) {
  service.setRequestDeadline(std::chrono::seconds(2));
  ASSERT_TRUE(service.start(0));
  std::vector<int> trickling;
  for (int n = 0; n < 20; ++n) {
    const int fd = plainsocket::connectTo(service.port());
    ASSERT_GE(fd, 0);
    trickling.push_back(fd);
    const bool body = n % 2 == 0;
    EXPECT_TRUE(plainsocket::sendAll(
        fd, body ? "POST /echo/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\nContent-Length: 1000\r\n\r\nb"
                 : "POST /echo/ HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: b"));
  }
  const int get = plainsocket::connectTo(service.port());
  ASSERT_GE(get, 0);
  EXPECT_TRUE(plainsocket::sendAll(get, pingHead("")));
  // A byte to each trickling connection whenever a quarter of a second passes without the GET's answer.
  const auto asked = SteadyClock::now();
  std::string answer;
  while (plainsocket::statusOf(answer) == 0 && SteadyClock::now() - asked < std::chrono::seconds(10)) {
    pollfd watched{get, POLLIN, 0};
    if (::poll(&watched, 1, 250) > 0) {
      char buffer[4096];
      const ssize_t n = ::recv(get, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    for (int fd : trickling) ::send(fd, "b", 1, MSG_NOSIGNAL);
  }
  EXPECT_EQ(plainsocket::statusOf(answer), 200) << "the GET waited on trickling connections";
  ::close(get);
  for (int fd : trickling) {
    EXPECT_EQ(plainsocket::statusOf(plainsocket::readUntilClosed(fd, SteadyClock::now() + std::chrono::seconds(5))), 408);
    ::close(fd);
  }
  EXPECT_TRUE(service.requestsTo("POST", "/echo/").empty()) << "a body that did not come was served";
}

// A request that came whole while its connection waited for a worker is served, however long it waited: the
// deadline bounds how long the service waits for a peer, not how long a peer waits for the service.
TEST_F(FakeServiceHeadBounds, ARequestThatCameWholeIsServedAfterWaitingForAWorker) {
  service.setRequestDeadline(std::chrono::milliseconds(200));
  service.addFault(fakeservice::FakeFault::delaying("/ping/", 0.3));
  ASSERT_TRUE(service.start(0));
  // More requests than workers, each holding its worker past the deadline: the later ones wait past theirs.
  const unsigned waiting = 2 * std::max(8u, std::thread::hardware_concurrency());
  std::vector<int> connections;
  for (unsigned n = 0; n < waiting; ++n) {
    const int fd = plainsocket::connectTo(service.port());
    ASSERT_GE(fd, 0);
    connections.push_back(fd);
    EXPECT_TRUE(plainsocket::sendAll(fd, pingHead("")));
  }
  const auto deadline = SteadyClock::now() + std::chrono::seconds(30);
  for (int fd : connections) {
    EXPECT_EQ(plainsocket::statusOf(plainsocket::readUntilClosed(fd, deadline)), 200);
    ::close(fd);
  }
}

}  // namespace
