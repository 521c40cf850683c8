#pragma once
// Registers the feed screens (messages, RSS, photos, Twitter) and fills the application shell's slots they
// own. Call after the application shell's wiring.
namespace kestroval {

void installFeeds();

}  // namespace kestroval
