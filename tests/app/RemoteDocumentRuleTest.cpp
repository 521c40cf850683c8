// Where a feed or a KML document named by a guide may come from, judged with the domains its fetch
// began with.
#include <gtest/gtest.h>

#include "app/RemoteDocumentRule.h"

namespace {

using kestroval::RemoteDocumentRule;

TEST(RemoteDocumentRule, OnlyHttpsFromANamedHostInsideTheAllowedDomains) {
  const RemoteDocumentRule::Domains domains = std::vector<std::string>{"example.org", "", "Partner.COM"};
  struct Case {
    const char* url;
    bool allowed;
  };
  for (const auto& c : {Case{"https://example.org/feed.xml", true},
                        Case{"https://news.example.org/feed.xml", true},
                        Case{"https://NEWS.Example.ORG:8443/feed.xml", true},
                        Case{"https://feeds.partner.com/rss", true},
                        Case{"http://example.org/feed.xml", false},
                        Case{"ftp://example.org/feed.xml", false},
                        Case{"file:///etc/hosts", false},
                        Case{"https://user:secret@example.org/feed.xml", false},
                        Case{"https://user@example.org/feed.xml", false},
                        Case{"https://evil-example.org/feed.xml", false},
                        Case{"https://example.org.evil.net/feed.xml", false},
                        Case{"https://127.0.0.1/feed.xml", false},
                        Case{"https://[::1]/feed.xml", false},
                        Case{"https:///feed.xml", false},
                        Case{"not an address", false}}) {
    SCOPED_TRACE(c.url);
    std::string reason;
    EXPECT_EQ(RemoteDocumentRule::allows(c.url, domains, &reason), c.allowed);
    EXPECT_EQ(reason.empty(), c.allowed) << reason;
  }
}

TEST(RemoteDocumentRule, AGuideWithoutAllowedDomainsAllowsNone) {
  const std::string url = "https://maps.example.org/site.kml";
  EXPECT_FALSE(RemoteDocumentRule::allows(url, std::nullopt));
  EXPECT_FALSE(RemoteDocumentRule::allows(url, std::vector<std::string>{}));
  EXPECT_FALSE(RemoteDocumentRule::allows(url, std::vector<std::string>{""}));
  EXPECT_TRUE(RemoteDocumentRule::allows(url, std::vector<std::string>{"maps.example.org"}));
}

TEST(RemoteDocumentRule, TheRedirectCheckKeepsTheDomainsItWasMadeWith) {
  auto check = RemoteDocumentRule::redirectCheck(std::vector<std::string>{"example.org"});
  EXPECT_TRUE(check("https://cdn.example.org/feed.xml"));
  EXPECT_FALSE(check("https://elsewhere.net/feed.xml"));
  EXPECT_FALSE(check("http://cdn.example.org/feed.xml"));
  EXPECT_FALSE(check("https://localhost.example.org@127.0.0.1/feed.xml"));
  EXPECT_FALSE(RemoteDocumentRule::redirectCheck(std::nullopt)("https://example.org/feed.xml"));
}

TEST(RemoteDocumentRule, NumericHosts) {
  for (const char* host : {"127.0.0.1", "10.0.0.8", "2130706433", "0x7f000001", "[::1]", "::1", "192.168.1.1."}) {
    EXPECT_TRUE(RemoteDocumentRule::isNumericHost(host)) << host;
  }
  for (const char* host : {"maps.example.org", "cafe.be", "a1.example", "x"}) {
    EXPECT_FALSE(RemoteDocumentRule::isNumericHost(host)) << host;
  }
}

}  // namespace
