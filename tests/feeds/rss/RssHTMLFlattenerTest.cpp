// The item page's allow-list: what of a feed's HTML survives, as a table of descriptions and pages.
#include <gtest/gtest.h>

#include "feeds/rss/RssDetailsViewController.h"
#include "feeds/rss/RssHTMLFlattener.h"

namespace {

// Checks the HTML flattener as a plain function from a feed's markup to the markup the item page
// may show. Each row of a table gives an input and the exact output expected, blanks included. A
// last test sends a small piece through the item page's own entry point, to show that the screen
// applies the same rules.
TEST(RssHTMLFlattening, OnlyAllowedTagsAttributesAndAddressesSurvive) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // A tag outside the list becomes one space and its text stays, so a div around a span leaves two
  // spaces on either side of "text". Scripts, styles and comments vanish with their content, also
  // for one space. An allowed tag survives even when its address does not: a javascript: link
  // becomes a bare <a>, however case, blanks or entities disguise the scheme. Kept values are
  // escaped again, so a quoted > comes out as &gt;.
  const std::vector<Case> cases = {
      {"a script and its content", "<script>alert(1)</script>Hi", " Hi"},
      {"a script in upper case", "<SCRIPT type='x'>steal()</SCRIPT>ok", " ok"},
      {"a style and its content", "<style>p { color: red }</style>Text", " Text"},
      {"an event handler on a picture", "<img src=\"http://p.example/a.png\" onerror=\"alert(1)\">",
       "<img src=\"http://p.example/a.png\">"},
      {"a picture from a script address", "<img src=\"javascript:alert(1)\">", "<img>"},
      {"a picture without a scheme", "<img src=\"a.png\" alt=\"Boat\">", "<img alt=\"Boat\">"},
      {"a picture's size", "<img src=\"https://p.example/a.png\" width=\"300\" height=\"50%\">",
       "<img src=\"https://p.example/a.png\" width=\"300\">"},
      {"a javascript: link", "<a href=\"javascript:alert(1)\">x</a>", "<a>x</a>"},
      {"a javascript: link with blanks and case", "<a href=\" JaVa\tScRiPt:alert(1)\">x</a>", "<a>x</a>"},
      {"an entity-written javascript: link", "<a href=\"&#106;avascript:alert(1)\">x</a>", "<a>x</a>"},
      {"a data: link", "<a href='data:text/html,hi'>x</a>", "<a>x</a>"},
      {"a web link keeps its address, not its handler",
       "<a href=\"http://n.example/?a=1&amp;b=2\" onclick=\"x()\" title=\"More\">more</a>",
       "<a href=\"http://n.example/?a=1&amp;b=2\" title=\"More\">more</a>"},
      {"a mail link", "<a href=\"mailto:desk@n.example\">write</a>", "<a href=\"mailto:desk@n.example\">write</a>"},
      {"a telephone link", "<a href=\"tel:123\">call</a>", "<a>call</a>"},
      {"nested lists", "<ul><li>a<ol><li>b</li></ol></li></ul>", "<ul><li>a<ol><li>b</li></ol></li></ul>"},
      {"paragraphs and breaks lose their attributes", "<p style=\"color:red\" class=x>One<br/>Two</p>",
       "<p>One<br>Two</p>"},
      {"entities of the text stay as written", "Fish &amp; chips &lt;3 &nbsp;", "Fish &amp; chips &lt;3 &nbsp;"},
      {"other tags become spaces", "<div class=\"x\"><span>text</span></div>", "  text  "},
      {"frames and objects", "<iframe src=\"http://evil.example\"></iframe><object data=\"x\"></object>", "    "},
      {"a comment", "<!-- <script>x()</script> -->after", " after"},
      {"an unterminated comment", "before<!-- never closed", "before "},
      {"a < that opens no tag", "a < b and \"c", "a &lt; b and \"c"},
      {"a quoted > inside an attribute", "<a href=\"http://n.example/?q=>\" onclick=\"x>y\">q</a>",
       "<a href=\"http://n.example/?q=&gt;\">q</a>"},
      {"an svg with a handler", "<svg onload=alert(1)><circle/></svg>", "   "},
      {"an empty text", "", ""},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the name tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(kestroval::flattenFeedHTML(c.in), c.out) << c.name;
}

TEST(RssHTMLFlattening, TheItemPageFlattensThroughTheSameAllowList) {
  // The trailing space is what remains of the script.
  EXPECT_EQ(kestroval::RssDetailsViewController::flattenHTML("<p onclick=\"x\">Hi</p><script>x</script>"), "<p>Hi</p> ");
}

}  // namespace
