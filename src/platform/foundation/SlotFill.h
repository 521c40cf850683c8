#pragma once
// How installers fill the slots that one part of the application leaves open for another. A slot holds
// nothing, a stand-in (a plain default that a program composed without the slot's owner uses) or the
// real part. The rule makes the installers' order irrelevant:
//   - fillSlot puts the real part in an empty slot or over a stand-in; a real part already there (its
//     owner's, or a test's recorder set before the launch) stays.
//   - standInSlot puts a stand-in only in an empty slot, so it never replaces a real part.
// Every stand-in put in place is listed with its name and the part that owns the slot, so a check after
// the composition can find the stand-ins left where the real part is linked into the program. The list
// is dropped with the shared objects (the slots live in them).
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

template <class Signature>
struct StandInCall;

// A stand-in as the slot holds it: the call and its name, so the slot can tell it from a real part.
template <class R, class... Args>
struct StandInCall<R(Args...)> {
  std::function<R(Args...)> call;
  const char* name = "";
  R operator()(Args... args) const { return call(std::forward<Args>(args)...); }
};

struct StandInRecord {
  std::string name;
  std::string owner;  // the folder of src/ that builds the real part ("schedule", "app", ...)
};

namespace slotfill {
void recordStandIn(const void* slot, StandInRecord record, std::function<bool()> stillThere);
}  // namespace slotfill

// Whether the slot holds a stand-in put there by standInSlot.
template <class R, class... Args>
bool holdsStandIn(const std::function<R(Args...)>& slot) {
  return slot && slot.template target<StandInCall<R(Args...)>>() != nullptr;
}

template <class R, class... Args, class Fill>
void fillSlot(std::function<R(Args...)>& slot, Fill&& real) {
  if (!slot || holdsStandIn(slot)) slot = std::forward<Fill>(real);
}

template <class R, class... Args, class Fill>
void standInSlot(std::function<R(Args...)>& slot, const char* name, const char* owner, Fill&& fill) {
  if (slot) return;
  slot = StandInCall<R(Args...)>{std::function<R(Args...)>(std::forward<Fill>(fill)), name};
  auto* held = &slot;
  slotfill::recordStandIn(held, {name, owner}, [held] { return holdsStandIn(*held); });
}

// The stand-ins still in their slots, in the order they were put there.
std::vector<StandInRecord> standInsInPlace();

}  // namespace platform
