// Where a feed or a KML document named by a guide may come from, by where its address came from: the
// guide's own menu, or a link from outside the application.
#include <gtest/gtest.h>

#include "app/RemoteDocumentRule.h"
#include "app/routing/KTURLManager.h"

namespace {

using kestroval::RemoteDocumentRule;
using Origin = RemoteDocumentRule::Origin;

struct Case {
  const char* url;
  bool fromMenu;    // allowed when the guide's own menu names it
  bool fromLink;    // allowed when a link from outside names it
};

void expectCases(const RemoteDocumentRule::Domains& domains, std::initializer_list<Case> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    for (auto [origin, allowed] : {std::pair{Origin::GuideMenu, c.fromMenu}, std::pair{Origin::OutsideLink, c.fromLink}}) {
      std::string reason;
      EXPECT_EQ(RemoteDocumentRule(domains, origin).allows(c.url, &reason), allowed)
          << (origin == Origin::GuideMenu ? "from the menu" : "from outside");
      EXPECT_EQ(reason.empty(), allowed) << reason;
    }
  }
}

TEST(RemoteDocumentRule, AGuideWithAllowedDomainsAllowsOnlyHostsInsideThem) {
  expectCases(std::vector<std::string>{"example.org", "", "Partner.COM"},
              {Case{"https://example.org/feed.xml", true, true},
               Case{"http://example.org/feed.xml", true, false},
               Case{"https://news.example.org/feed.xml", true, true},
               Case{"HTTP://NEWS.Example.ORG:8080/feed.xml", true, false},
               Case{"https://feeds.partner.com/rss", true, true},
               Case{"https://user:secret@example.org/feed.xml", true, true},
               // Only a whole name under an entry: the look-alikes stay out.
               Case{"https://evil-example.org/feed.xml", false, false},
               Case{"http://example.org.evil.net/feed.xml", false, false},
               Case{"http://example.org@evil.net/feed.xml", false, false},
               Case{"http://127.0.0.1/feed.xml", false, false},
               Case{"https://[::1]/feed.xml", false, false},
               // Only http and https are fetched, and only from a host.
               Case{"file:///etc/hosts", false, false},
               Case{"file://example.org/etc/hosts", false, false},
               Case{"ftp://example.org/feed.xml", false, false},
               Case{"javascript://example.org/%0aalert(1)", false, false},
               Case{"https:///feed.xml", false, false},
               Case{"not an address", false, false},
               Case{"", false, false}});
}

TEST(RemoteDocumentRule, AGuideWithoutAllowedDomainsAllowsAnyHostOfItsOwnMenuAndNothingFromOutside) {
  expectCases(std::nullopt, {Case{"http://127.0.0.1:8080/feed.xml", true, false},
                             Case{"http://news.example.net/feed.xml", true, false},
                             Case{"https://maps.example.org/site.kml", true, false},
                             Case{"file:///etc/hosts", false, false},
                             Case{"gopher://news.example.net/1", false, false}});
}

TEST(RemoteDocumentRule, AnEmptyListOfDomainsAllowsNothing) {
  expectCases(std::vector<std::string>{}, {Case{"https://example.org/feed.xml", false, false}});
  expectCases(std::vector<std::string>{""}, {Case{"https://example.org/feed.xml", false, false}});
}

TEST(RemoteDocumentRule, HostsMatchAnEntryOrANameUnderIt) {
  struct Match {
    const char* host;
    const char* entry;
    bool matches;
  };
  for (const auto& m : {Match{"example.org", "example.org", true}, Match{"News.Example.org", "EXAMPLE.ORG", true},
                        Match{"a.b.example.org", "example.org", true}, Match{"evil-example.org", "example.org", false},
                        Match{"example.org", "news.example.org", false}, Match{"xample.org", "example.org", false},
                        Match{".example.org", "example.org", false}, Match{"example.org", "", false},
                        Match{"", "", false}}) {
    EXPECT_EQ(RemoteDocumentRule::hostMatchesDomain(m.host, m.entry), m.matches) << m.host << " / " << m.entry;
  }
}

// Only the router's own mark tells a tap on the guide's menu; anything else came from outside.
TEST(RemoteDocumentRule, TheOriginIsTheRoutersMark) {
  const std::string mark = kestroval::KTURLManager::kOpenedFromGuideMenuParameter;
  EXPECT_EQ(RemoteDocumentRule::originOfLaunchParameters({{mark, "true"}}), Origin::GuideMenu);
  EXPECT_EQ(RemoteDocumentRule::originOfLaunchParameters({{mark, "1"}}), Origin::OutsideLink);
  EXPECT_EQ(RemoteDocumentRule::originOfLaunchParameters({{mark, "TRUE"}}), Origin::OutsideLink);
  EXPECT_EQ(RemoteDocumentRule::originOfLaunchParameters({{"dataSource", "http://example.org/feed.xml"}}),
            Origin::OutsideLink);
}

}  // namespace
