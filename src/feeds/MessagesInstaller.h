#pragma once
// Registers the screens of the organiser's messages (the poller and the inbox screens).
namespace kestroval {

void installMessages();

}  // namespace kestroval
