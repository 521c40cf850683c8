// The fake service reads no request body past its cap: one that declares a longer body is answered 413 from
// its head, before any of the body is read, one that comes in chunks as soon as it passes the cap. The demo
// service in the executable and the standalone program are this server.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "PlainSocketClient.h"
#include "fake-service/FakeService.h"

namespace {

using fakeservice::FakeService;

const std::size_t kBodyCap = FakeService::kMaxRequestBodyBytes;

// The body in chunks of 64 KiB, then the last chunk.
std::string chunkedBody(std::size_t bytes) {
  std::string out;
  constexpr std::size_t kPiece = 64 * 1024;
  char size[32];
  for (std::size_t done = 0; done < bytes; done += kPiece) {
    const std::size_t piece = std::min(kPiece, bytes - done);
    std::snprintf(size, sizeof size, "%zx\r\n", piece);
    out += size;
    out.append(piece, 'c');
    out += "\r\n";
  }
  return out + "0\r\n\r\n";
}

using plainsocket::HeardOverSocket;
using plainsocket::sendOverPlainSocket;

// The head, its empty line included.
std::string echoRequestHead(const std::string& headers, const std::string& method = "POST") {
  return method + " /echo/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\n" + headers +
         "\r\n";
}

class FakeServiceBodyCap : public ::testing::Test {
 protected:
  void SetUp() override {
    // Answers how many bytes of body the route was given.
    service.addRoute("POST", "/echo/", [](const fakeservice::FakeRequest& request, FakeService&) {
      return fakeservice::FakeReply::json({{"bytes", request.body.size()}});
    });
    ASSERT_TRUE(service.start(0));
  }
  FakeService service;
};

TEST_F(FakeServiceBodyCap, ABodyPastTheCapIsRefusedBeforeItIsRead) {
  const std::string pastTheCap(kBodyCap + 1, 'x');
  struct Case {
    const char* name;
    std::string head;
    std::string body;
    bool slow;
    int status;
  };
  const Case cases[] = {
      {"one byte past the cap, sent whole", echoRequestHead("Content-Length: " + std::to_string(kBodyCap + 1) + "\r\n"),
       pastTheCap, false, 413},
      // A gigabyte declared, a few bytes sent: answered at once, not once the rest came.
      {"a huge length declared, few bytes sent", echoRequestHead("Content-Length: 1000000000\r\n"), pastTheCap, true, 413},
      {"a length past what a number holds", echoRequestHead("Content-Length: 99999999999999999999999\r\n"), pastTheCap, true,
       413},
      {"a length that is no number", echoRequestHead("Content-Length: 12abc\r\n"), pastTheCap, true, 400},
      {"chunks past the cap", echoRequestHead("Transfer-Encoding: chunked\r\n"), chunkedBody(kBodyCap + 1), false, 413},
      // A client that asks first hears the refusal, not an invitation to send.
      {"asked before it is sent", echoRequestHead("Content-Length: " + std::to_string(kBodyCap + 1) + "\r\nExpect: 100-continue\r\n"),
       pastTheCap, true, 413},
      // A method without routes would have its chunks read whole before the answer.
      {"chunks of a method without routes", echoRequestHead("Transfer-Encoding: chunked\r\n", "PRI"), chunkedBody(kBodyCap + 1),
       true, 405},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HeardOverSocket heard = sendOverPlainSocket(service.port(), c.head, c.body, c.slow);
    EXPECT_EQ(heard.status, c.status);
  }
  EXPECT_TRUE(service.requestsTo("POST", "/echo/").empty()) << "a refused body reached the route";
}

TEST_F(FakeServiceBodyCap, ABodyWithinTheCapIsServed) {
  struct Case {
    const char* name;
    std::string head;
    std::string body;
    std::size_t bytes;
  };
  const Case cases[] = {
      {"a declared length at the cap", echoRequestHead("Content-Length: " + std::to_string(kBodyCap) + "\r\n"),
       std::string(kBodyCap, 'x'), kBodyCap},
      {"chunks up to the cap", echoRequestHead("Transfer-Encoding: chunked\r\n"), chunkedBody(kBodyCap), kBodyCap},
      {"an empty body", echoRequestHead("Content-Length: 0\r\n"), "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HeardOverSocket heard = sendOverPlainSocket(service.port(), c.head, c.body);
    EXPECT_EQ(heard.status, 200);
    EXPECT_EQ(heard.sent, c.body.size());
    EXPECT_EQ(nlohmann::json::parse(heard.body, nullptr, false).value("bytes", std::size_t{1}), c.bytes) << heard.body;
  }
}


// Bodies within the cap still add up: a service that runs as long as the application keeps the bodies of
// the newest requests only, within a budget of 64 MB, while every request is still counted.
TEST_F(FakeServiceBodyCap, TheRequestLogKeepsTheNewestBodiesWithinABudget) {
  const std::size_t bytes = 4u << 20;
  const std::string head = echoRequestHead("Content-Length: " + std::to_string(bytes) + "\r\n");
  const int sent = 20;  // 80 MB in all
  for (int n = 0; n < sent; ++n) {
    const std::string body(bytes, static_cast<char>('a' + n));
    ASSERT_EQ(sendOverPlainSocket(service.port(), head, body).status, 200) << n;
  }
  const auto logged = service.requestsTo("POST", "/echo/");
  ASSERT_EQ(logged.size(), static_cast<std::size_t>(sent));
  EXPECT_EQ(service.requestCount(), static_cast<std::size_t>(sent));
  std::size_t kept = 0;
  for (const auto& request : logged) kept += request.body.size();
  EXPECT_LE(kept, std::size_t{64} << 20);
  EXPECT_TRUE(logged.front().body.empty());
  EXPECT_EQ(logged.back().body, std::string(bytes, static_cast<char>('a' + sent - 1)));
  EXPECT_EQ(logged[sent - 16].body.size(), bytes);  // the newest 16 fill the budget exactly
}

}  // namespace
