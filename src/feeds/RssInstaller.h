#pragma once
// Registers the screens of the guide's RSS feeds (the feed list and the item page).
namespace kestroval {

void installRss();

}  // namespace kestroval
