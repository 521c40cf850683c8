// The allow-list of links that leave the application, against the open guide's allowed domains.
#include <nlohmann/json.hpp>

#include "app/KTAppManager.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace {

using kestroval::KTAppManager;

struct LinkCase {
  const char* link;
  bool allowed;
};

class ExternalURLTest : public ::testing::Test {
 protected:
  void openGuideAllowing(const std::string& domains) {
    support::installedGuide("expo", 7, "Expo").option("allowedDomains", domains).write();
    guide.openInstalledGuide("expo", 7);
  }
  void check(const std::vector<LinkCase>& cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.link);
      EXPECT_EQ(KTAppManager::sharedManager().isValidExternalURL(c.link), c.allowed);
    }
  }

  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  support::GuideFixture guide;
};

TEST_F(ExternalURLTest, HostsAgainstTheGuidesAllowedDomains) {
  // An empty entry between the commas allows nothing.
  openGuideAllowing("example.org,,Partner.COM");
  check({
      {"https://example.org/page", true},          // equal host
      {"https://NEWS.Example.ORG/a", true},        // a name under the domain, letter case ignored
      {"http://a.b.partner.com", true},
      {"https://example.org.evil.net/", false},    // the domain elsewhere in the host
      {"https://evil-example.org/", false},        // look-alike host ending in the domain's text
      {"https://badexample.org/", false},
      {"https://example.com/", false},             // same name, other top-level domain
      {"https://other.net/", false},
      {"mailto:someone@example.net", true},        // no host: only the schemes that need none
      {"tel:+15551234", true},
      {"sms:+15551234", true},
      {"kestroval://guide/7/menu", true},
      {"kt://guide/7/menu", true},
      {"javascript:alert(1)", false},
      {"data:text/html,<b>hi</b>", false},
      {"file:///etc/passwd", false},
      {"foo:bar", false},
      {"not a link", false},
  });
}

TEST_F(ExternalURLTest, WithoutGuideOrListEveryWebLinkPassesButScriptDataAndFileDoNot) {
  const std::vector<LinkCase> cases = {
      {"https://anything.example/", true},
      {"mailto:a@b.c", true},
      {"javascript:alert(1)", false},
      {"data:text/plain,x", false},
      {"file:///etc/passwd", false},
  };
  check(cases);
  support::installedGuide("plain", 8, "Plain").write();
  guide.openInstalledGuide("plain", 8);
  check(cases);
}

}  // namespace
