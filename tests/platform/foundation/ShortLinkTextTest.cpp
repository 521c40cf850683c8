#include "platform/foundation/ShortLinkText.h"

#include <gtest/gtest.h>

namespace {

TEST(ShortLinkText, ShowsTheHostWholeAndCutsThePath) {
  struct Case {
    const char* address;
    const char* shown;
  };
  const Case cases[] = {
      {"http://127.0.0.1:33535/media/service/harbourfest/about.html", "127.0.0.1:33535/media/se\u2026"},
      {"https://www.example.org/", "example.org"},
      {"HTTPS://Example.org/a", "Example.org/a"},
      {"https://example.org/festival/programme-2026", "example.org/festival/pro\u2026"},
      // Exactly as long as the limit: nothing to cut.
      {"https://example.org/abcdefghijkl", "example.org/abcdefghijkl"},
      // A host longer than the limit shows whole, its path cut away.
      {"https://a-very-long-host-name.example.org/path", "a-very-long-host-name.example.org\u2026"},
      {"https://example.org?q=one-two-three-four-five", "example.org?q=one-two-th\u2026"},
      // Characters beyond ASCII count as the platform counts them and are never cut in half.
      {"https://example.org/caf\u00e9s-\u00e0-la-gare-du-nord", "example.org/caf\u00e9s-\u00e0-la-g\u2026"},
      {"example.org/no-scheme", "example.org/no-scheme"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::shortLinkText(c.address), c.shown) << c.address;
}

}  // namespace
