#pragma once
// Registers the screens of the Twitter pages, the tweet card and the guide share screen.
namespace kestroval {

void installTwitter();

}  // namespace kestroval
