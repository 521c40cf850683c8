#pragma once
// What a detail page's description does with an address its web view is about to load. The description
// is the guide's HTML: a page load, a frame or a redirect never launches anything by itself; application
// links, mail and telephone act only when the reader tapped them, and scripts and local files never run
// or open.
#include <string>

namespace kestroval {

enum class DescriptionLinkAction {
  Load,           // the web view loads it (the description itself)
  Ignore,         // nothing happens
  OpenOutside,    // the system opens it (mail, telephone, the outside browser)
  LaunchInApp,    // the router opens the application link
  OpenInWebPage,  // the in-app web page is pushed with it
};

struct DescriptionLinkRequest {
  std::string url;
  bool tapped = false;            // a link the reader tapped, not a load of the page
  bool applicationLink = false;   // the router's own link (its scheme or the maker's web link)
  bool defaultBrowser = false;    // the guide sends web links to the outside browser
};

DescriptionLinkAction decideDescriptionLink(const DescriptionLinkRequest& request);

}  // namespace kestroval
