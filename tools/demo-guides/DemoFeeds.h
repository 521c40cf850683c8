#pragma once
// The demo's organiser messages and news feeds. Each demo guide has two inboxes ("Messages" on its home,
// "Alerts" in its "More" folder) and two feeds in "More": the harbour news (text) and the festival
// pictures (a picture in each item). The feeds live on a made-up host that the guides allow and that the
// demo service answers for; the messages and feed files are written beside the guides.
#include <filesystem>
#include <string>

#include "demo-guides/DemoGuides.h"

namespace demoguides {

inline constexpr const char* kDemoFeedHost = "feeds.kestroval-demo.example";
// The guides' allowed domains: the feed host and nothing else of the web.
inline constexpr const char* kDemoAllowedDomains = "kestroval-demo.example";

// A menu link of the RSS module for a feed file of the demo host.
std::string demoFeedLink(const std::string& guideLink, const std::string& feedFile, const std::string& title);
// A menu link of an inbox.
std::string demoInboxLink(const std::string& guideLink, int inbox, const std::string& title);

// Writes <folder>/feeds/ (the feed documents and their pictures) and <folder>/messages.json (each guide's
// messages by product identifier).
void writeDemoFeeds(const std::filesystem::path& folder, const std::vector<DemoGuide>& guides);

}  // namespace demoguides
