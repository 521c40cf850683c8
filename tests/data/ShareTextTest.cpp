// The shipped share texts of every kind (guide, session, place, map, album, photo) and channel: with an
// address each carries it whole; without one (a build that names no mobile site) each reads whole without
// it, with no empty slot, no "https:///" and no words left pointing at nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ShareText.h"

namespace {

using kestroval::ShareMarkup;
using kestroval::shareTextWithAddress;

struct ShareFormat {
  const char* key;
  std::vector<std::string> arguments;
  ShareMarkup markup;
  const char* withoutAddress;
};

const ShareFormat kFormats[] = {
    {"TWITTER_SHARE_MSG_SHORT", {"Kestroval", "Expo"}, ShareMarkup::Plain, "Using Kestroval at Expo"},
    {"SMS_SHARE_MSG", {"Kestroval", "Expo"}, ShareMarkup::Plain, "I'm using Kestroval for Expo."},
    {"EMAIL_SHARE_MSG", {"Kestroval", "Expo"}, ShareMarkup::HTML, "<p>I'm using Kestroval for Expo.</p>"},
    {"SHARE_MESSAGE_EVENT", {"Keynote", "Expo"}, ShareMarkup::Plain, "Keynote at Expo"},
    {"SHARE_MESSAGE_EVENT_SMS", {"Keynote", "Expo"}, ShareMarkup::Plain, "Join me at Keynote at Expo."},
    {"SHARE_MESSAGE_EVENT_EMAIL", {"Keynote", "Expo"}, ShareMarkup::HTML, "<p>Join me at Keynote at Expo.</p>"},
    {"SHARE_MESSAGE_POI", {"Copperleaf", "Expo"}, ShareMarkup::Plain, "Copperleaf at Expo"},
    {"SHARE_MESSAGE_POI_SMS", {"Copperleaf", "Expo"}, ShareMarkup::Plain, "Have a look at Copperleaf at Expo."},
    {"SHARE_MESSAGE_POI_EMAIL", {"Copperleaf", "Expo"}, ShareMarkup::HTML, "<p>Have a look at Copperleaf at Expo.</p>"},
    {"SHARE_MESSAGE_MAP", {"Hall", "Expo"}, ShareMarkup::Plain, "The Hall map of Expo"},
    {"SHARE_MESSAGE_MAP_SMS", {"Hall", "Expo"}, ShareMarkup::Plain, "The Hall map of Expo"},
    {"SHARE_MESSAGE_MAP_EMAIL", {"Hall", "Expo"}, ShareMarkup::HTML, "<p>Here is the Hall map of Expo.</p>"},
    {"SHARE_MESSAGE_ALBUM", {"Expo"}, ShareMarkup::Plain, "Photos from Expo"},
    {"SHARE_MESSAGE_ALBUM_SMS", {"Expo"}, ShareMarkup::Plain, "Have a look at the photos from Expo."},
    {"SHARE_MESSAGE_ALBUM_EMAIL", {"Expo"}, ShareMarkup::HTML, "<p>Have a look at the photos from Expo.</p>"},
    {"SHARE_SMS_MESSAGE_ALBUM", {"Expo"}, ShareMarkup::Plain, "A photo from Expo"},
    {"SHARE_MESSAGE_PHOTO", {"Expo"}, ShareMarkup::Plain, "A photo from Expo"},
    {"SHARE_MESSAGE_PHOTO_SMS", {"Expo"}, ShareMarkup::Plain, "Have a look at this photo from Expo."},
    {"SHARE_MESSAGE_PHOTO_EMAIL", {"Expo"}, ShareMarkup::HTML, "<p>Have a look at this photo from Expo.</p>"},
};

TEST(ShareTextTest, WithAnAddressEveryTextCarriesItWhole) {
  const std::string address = "https://m.kestroval.example/guide/7/event/3/";
  for (const auto& format : kFormats) {
    SCOPED_TRACE(format.key);
    const std::string text = shareTextWithAddress(format.key, format.arguments, address, format.markup);
    EXPECT_NE(text.find(address), std::string::npos) << text;
    // In a mail the address is a link that leads where it says.
    if (format.markup == ShareMarkup::HTML) {
      EXPECT_NE(text.find("<a href=\"" + address + "\">" + address + "</a>"), std::string::npos) << text;
    }
    for (const auto& argument : format.arguments) EXPECT_NE(text.find(argument), std::string::npos) << text;
    EXPECT_EQ(text.find('%'), std::string::npos) << text;
  }
}

TEST(ShareTextTest, WithoutAnAddressEveryTextReadsWholeWithoutIt) {
  for (const auto& format : kFormats) {
    SCOPED_TRACE(format.key);
    for (const auto& none : {std::optional<std::string>(), std::optional<std::string>("")}) {
      const std::string text = shareTextWithAddress(format.key, format.arguments, none, format.markup);
      EXPECT_EQ(text, format.withoutAddress);
    }
  }
}

// A mail body is HTML: names go into it as text, whatever characters they hold; a text message's stay
// as they are.
TEST(ShareTextTest, AMailBodyCarriesNamesAsTextAndItsAddressAsALink) {
  const std::string address = "https://m.kestroval.example/guide/7/event/3/";
  EXPECT_EQ(shareTextWithAddress("SHARE_MESSAGE_EVENT_EMAIL", {"Q&A <Live>", "Expo"}, address, ShareMarkup::HTML),
            "<p>Join me at Q&amp;A &lt;Live&gt; at Expo:</p><p><a href=\"" + address + "\">" + address + "</a></p>");
  EXPECT_EQ(shareTextWithAddress("SHARE_MESSAGE_EVENT_SMS", {"Q&A <Live>", "Expo"}, address),
            "Join me at Q&A <Live> at Expo: " + address);
}

// A text from elsewhere (a link's text) as a mail body: its characters stay text, and each address in it
// is a link whose text is where it leads, so no anchor of the text can say one address and lead to another.
TEST(ShareTextTest, APlainTextBecomesAMailBodyOfTextAndHonestLinks) {
  using kestroval::htmlMailBodyOfPlainText;
  struct Case {
    std::string text, html;
  };
  const Case cases[] = {
      {"Q&A <Live>", "Q&amp;A &lt;Live&gt;"},
      {"See https://m.kestroval.example/guide/7/.", "See <a href=\"https://m.kestroval.example/guide/7/\">"
                                                   "https://m.kestroval.example/guide/7/</a>."},
      {"<a href=\"https://elsewhere.example/\">https://m.kestroval.example/</a>",
       "&lt;a href=&quot;<a href=\"https://elsewhere.example/\">https://elsewhere.example/</a>&quot;&gt;"
       "<a href=\"https://m.kestroval.example/\">https://m.kestroval.example/</a>&lt;/a&gt;"},
      {"a?b=1&c=2 at HTTP://x.example/?q=1&r=2", "a?b=1&amp;c=2 at <a href=\"HTTP://x.example/?q=1&amp;r=2\">"
                                                 "HTTP://x.example/?q=1&amp;r=2</a>"},
      {"one\ntwo", "one<br>two"},
      {"https:// and xhttp://a.example", "https:// and xhttp://a.example"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(htmlMailBodyOfPlainText(c.text), c.html);
  }
}

}  // namespace
