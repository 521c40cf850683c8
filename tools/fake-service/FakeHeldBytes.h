#pragma once
// Files the service holds in memory by name (uploaded photos, profile pictures), each once, under one key
// of its state, with the bytes they take in all counted under another and never past a bound: a runaway
// client fills their room and no more.
#include <cstddef>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace fakeservice {

struct FakeHeldBytes {
  const char* key;      // the state's object of binary values by name
  const char* counter;  // the state's count of the bytes they take
  std::size_t most;     // the bound of that count

  // Holds `bytes` as `name` (replacing one of that name), counting `alongside` bytes more for records that
  // come with it, unless the count would then pass `most`; false, and nothing held, when it would.
  bool hold(platform::Value& state, const std::string& name, const std::string& bytes, std::size_t alongside = 0) const;
  // Lets go of the bytes held as `name` (what was counted alongside them stays counted).
  void drop(platform::Value& state, const std::string& name) const;
  // The bytes held as `name`, none when there are none.
  std::optional<std::string> bytesOf(const platform::Value& state, const std::string& name) const;
  bool holds(const platform::Value& state, const std::string& name) const;
  // The count.
  std::size_t held(const platform::Value& state) const;
};

}  // namespace fakeservice
