/*
 * Keeps files inside a state value as two entries that must move together: an object of binary
 * values under `key` and a running total under `counter`. Here only hold and drop write them, each
 * adjusting the total by the sizes it adds or removes. The total is not recomputed from the files,
 * so a change made around these two methods would leave it wrong.
 */
#include "fake-service/FakeHeldBytes.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

namespace fakeservice {

using platform::Value;

namespace {

const Value* heldValue(const Value& state, const char* key, const std::string& name) {
  auto files = state.find(key);
  if (files == state.end() || !files->is_object()) return nullptr;
  auto file = files->find(name);
  return file != files->end() && file->is_binary() ? &*file : nullptr;
}

}  // namespace

bool FakeHeldBytes::hold(Value& state, const std::string& name, const std::string& bytes, std::size_t alongside) const {
  Value& files = state[key];
  if (!files.is_object()) files = Value::object();
  std::size_t count = held(state);
  // A replaced file gives its room back before the bound is tested: with `most` 100, 60 counted
  // and a 20-byte file replaced by 50 bytes, 60 - 20 + 50 = 90 fits.
  if (const Value* replaced = heldValue(state, key, name)) count -= replaced->get_binary().size();
  if (count + bytes.size() + alongside > most) return false;
  files[name] = Value::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  state[counter] = count + bytes.size() + alongside;
  return true;
}

void FakeHeldBytes::drop(Value& state, const std::string& name) const {
  const Value* file = heldValue(state, key, name);
  if (!file) return;
  const std::size_t size = file->get_binary().size();
  const std::size_t count = held(state);
  state[key].erase(name);
  // Unsigned subtraction would wrap to a huge count, so a total smaller than the file becomes 0.
  state[counter] = count > size ? count - size : 0;
}

std::optional<std::string> FakeHeldBytes::bytesOf(const Value& state, const std::string& name) const {
  const Value* file = heldValue(state, key, name);
  if (!file) return std::nullopt;
  const auto& bytes = file->get_binary();
  return std::string(bytes.begin(), bytes.end());
}

bool FakeHeldBytes::holds(const Value& state, const std::string& name) const { return heldValue(state, key, name) != nullptr; }

std::size_t FakeHeldBytes::held(const Value& state) const {
  auto count = state.find(counter);
  return count != state.end() && count->is_number_unsigned() ? count->get<std::size_t>() : 0;
}

}  // namespace fakeservice
