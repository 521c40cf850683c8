#pragma once
// The web pages of the demo's Twitter and Facebook sites (the demo service's "/twitter", "/twitter-mobile"
// and "/facebook-mobile", where the demo points the application's Twitter and Facebook web addresses): a
// hash tag's search and an account's page list the demo's tweets of it, the tweet and share pages say what
// they would send, and any other address of those sites answers a page that says it is not in the demo.
// They open in the application's own web view, so every page has words to show.
#include "platform/foundation/Value.h"

namespace fakeservice {
class FakeService;
}

namespace kestroval {

// `timelines` as the demo's tweets are kept: {"#tag": [...], "@name": [...]}, each tweet with "text" and
// "user" ("name", "screen_name").
void addDemoSocialPages(fakeservice::FakeService& service, const platform::Value& timelines);

}  // namespace kestroval
