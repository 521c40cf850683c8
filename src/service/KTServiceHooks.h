#pragma once
// Hands the data layer and the identity headers what the session and the sync managers answer: whether
// a user is signed in, display names and placeholder avatars, the to-do and my-schedule up-syncs, the
// removal of a guide's attendee time stamp, and the install id of the library archive. The launch code
// calls it once, before the first guide is opened or the first request is made.
namespace kestroval {

void installServiceHooks();

}  // namespace kestroval
