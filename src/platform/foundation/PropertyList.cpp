#include "platform/foundation/PropertyList.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>
#include <plist/plist.h>

namespace platform {

namespace {

// Deeper nesting than any real file has; stops a hostile file from exhausting the stack.
constexpr int kMaxDepth = 256;

struct PlistFree {
  void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

constexpr double kSecondsFrom1970To2001 = 978307200.0;

std::optional<Value> toValue(plist_t node, int depth) {
  if (!node || depth > kMaxDepth) return std::nullopt;
  switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
      Value dict = Value::object();
      plist_dict_iter iter = nullptr;
      plist_dict_new_iter(node, &iter);
      if (!iter) return dict;
      std::optional<Value> failed;
      for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iter, &key, &item);
        if (!item) {
          free(key);
          break;
        }
        auto child = toValue(item, depth + 1);
        if (!child || !key) {
          free(key);
          free(iter);
          return std::nullopt;
        }
        dict[key] = std::move(*child);
        free(key);
      }
      free(iter);
      return dict;
    }
    case PLIST_ARRAY: {
      Value array = Value::array();
      uint32_t size = plist_array_get_size(node);
      for (uint32_t i = 0; i < size; ++i) {
        auto child = toValue(plist_array_get_item(node, i), depth + 1);
        if (!child) return std::nullopt;
        array.push_back(std::move(*child));
      }
      return array;
    }
    case PLIST_STRING: {
      uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      return Value(std::string(text ? text : "", text ? length : 0));
    }
    case PLIST_BOOLEAN: {
      uint8_t flag = 0;
      plist_get_bool_val(node, &flag);
      return Value(flag != 0);
    }
    case PLIST_UINT: {
      uint64_t number = 0;
      plist_get_uint_val(node, &number);
      return Value(static_cast<int64_t>(number));
    }
    case PLIST_UID: {
      uint64_t number = 0;
      plist_get_uid_val(node, &number);
      return Value(static_cast<int64_t>(number));
    }
    case PLIST_REAL: {
      double number = 0;
      plist_get_real_val(node, &number);
      return Value(number);
    }
    case PLIST_DATE: {
      int32_t seconds = 0, micros = 0;
      plist_get_date_val(node, &seconds, &micros);
      return Value(kSecondsFrom1970To2001 + seconds + micros / 1e6);
    }
    case PLIST_DATA: {
      uint64_t length = 0;
      const char* bytes = plist_get_data_ptr(node, &length);
      Value::binary_t::container_type data(bytes, bytes + (bytes ? length : 0));
      return Value::binary(std::move(data));
    }
    default:
      return std::nullopt;
  }
}

plist_t toPlist(const Value& value) {
  switch (value.type()) {
    case Value::value_t::object: {
      plist_t dict = plist_new_dict();
      for (const auto& [key, item] : value.items()) {
        if (plist_t child = toPlist(item)) plist_dict_set_item(dict, key.c_str(), child);
      }
      return dict;
    }
    case Value::value_t::array: {
      plist_t array = plist_new_array();
      for (const auto& item : value) {
        if (plist_t child = toPlist(item)) plist_array_append_item(array, child);
      }
      return array;
    }
    case Value::value_t::string:
      return plist_new_string(value.get_ref<const std::string&>().c_str());
    case Value::value_t::boolean:
      return plist_new_bool(value.get<bool>() ? 1 : 0);
    case Value::value_t::number_integer:
      return plist_new_uint(static_cast<uint64_t>(value.get<int64_t>()));
    case Value::value_t::number_unsigned: {
      uint64_t number = value.get<uint64_t>();
      if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return plist_new_real(static_cast<double>(number));
      return plist_new_uint(number);
    }
    case Value::value_t::number_float:
      return plist_new_real(value.get<double>());
    case Value::value_t::binary: {
      const auto& data = value.get_binary();
      return plist_new_data(reinterpret_cast<const char*>(data.data()), data.size());
    }
    default:
      return nullptr;
  }
}

// ---- dictionary keys of a binary list, looked at before libplist reads it
//
// libplist aborts the process on a dictionary key that holds a NUL character, so a damaged archive or
// defaults file would crash every launch. Such keys are found here first. Whatever this walk cannot follow
// is left to libplist, which refuses malformed structure by itself.

uint64_t bigEndian(std::string_view bytes, size_t at, size_t size) {
  uint64_t value = 0;
  for (size_t i = 0; i < size; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

struct BinaryLayout {
  std::string_view bytes;
  size_t offsetSize = 0;
  size_t refSize = 0;
  uint64_t count = 0;
  uint64_t tableOffset = 0;

  std::optional<size_t> objectAt(uint64_t index) const {
    if (index >= count) return std::nullopt;
    uint64_t offset = bigEndian(bytes, tableOffset + index * offsetSize, offsetSize);
    if (offset >= bytes.size()) return std::nullopt;
    return static_cast<size_t>(offset);
  }

  // The element count of the object at `at` and where its contents start.
  std::optional<std::pair<uint64_t, size_t>> lengthAt(size_t at) const {
    uint64_t length = static_cast<uint8_t>(bytes[at]) & 0x0F;
    size_t start = at + 1;
    if (length == 0x0F) {
      if (start >= bytes.size() || (static_cast<uint8_t>(bytes[start]) & 0xF0) != 0x10) return std::nullopt;
      size_t size = size_t{1} << (static_cast<uint8_t>(bytes[start]) & 0x0F);
      if (size > 8 || size > bytes.size() - start - 1) return std::nullopt;
      length = bigEndian(bytes, start + 1, size);
      start += 1 + size;
    }
    return std::pair{length, start};
  }

  bool stringHoldsNul(size_t at) const {
    const unsigned type = static_cast<uint8_t>(bytes[at]) >> 4;
    if (type != 0x5 && type != 0x6) return false;  // ASCII or UTF-16 text
    auto length = lengthAt(at);
    const uint64_t unit = type == 0x5 ? 1 : 2;
    if (!length || length->first > (bytes.size() - length->second) / unit) return false;
    std::string_view text = bytes.substr(length->second, length->first * unit);
    if (unit == 1) return text.find('\0') != std::string_view::npos;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
      if (text[i] == 0 && text[i + 1] == 0) return true;
    }
    return false;
  }
};

std::optional<BinaryLayout> binaryLayout(std::string_view bytes) {
  constexpr size_t kTrailer = 32;
  if (bytes.size() < 8 + kTrailer || bytes.substr(0, 6) != "bplist") return std::nullopt;
  const size_t trailer = bytes.size() - kTrailer;
  BinaryLayout layout;
  layout.bytes = bytes;
  layout.offsetSize = static_cast<uint8_t>(bytes[trailer + 6]);
  layout.refSize = static_cast<uint8_t>(bytes[trailer + 7]);
  layout.count = bigEndian(bytes, trailer + 8, 8);
  layout.tableOffset = bigEndian(bytes, trailer + 24, 8);
  if (layout.offsetSize < 1 || layout.offsetSize > 8 || layout.refSize < 1 || layout.refSize > 8) return std::nullopt;
  if (layout.tableOffset >= trailer || layout.count > (trailer - layout.tableOffset) / layout.offsetSize) return std::nullopt;
  return layout;
}

bool anyDictionaryKeyHoldsNul(std::string_view bytes) {
  auto layout = binaryLayout(bytes);
  if (!layout) return false;
  // A key object may be shared by many dictionaries: each is looked at once.
  std::vector<bool> looked(layout->count, false);
  for (uint64_t i = 0; i < layout->count; ++i) {
    auto at = layout->objectAt(i);
    if (!at || (static_cast<uint8_t>(bytes[*at]) >> 4) != 0xD) continue;
    auto length = layout->lengthAt(*at);
    if (!length || length->first > (bytes.size() - length->second) / layout->refSize) continue;
    for (uint64_t k = 0; k < length->first; ++k) {
      uint64_t ref = bigEndian(bytes, length->second + k * layout->refSize, layout->refSize);
      if (ref >= layout->count || looked[ref]) continue;
      looked[ref] = true;
      auto keyAt = layout->objectAt(ref);
      if (keyAt && layout->stringHoldsNul(*keyAt)) return true;
    }
  }
  return false;
}

}  // namespace

std::optional<Value> PropertyList::read(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  const bool binary = bytes.substr(0, 6) == "bplist";
  // XML never holds a NUL character; a binary list may, but not inside a dictionary key.
  if (binary ? anyDictionaryKeyHoldsNul(bytes) : bytes.find('\0') != std::string_view::npos) return std::nullopt;
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  PlistPtr owner(root);
  return toValue(root, 0);
}

std::optional<std::string> PropertyList::writeBinary(const Value& value) {
  PlistPtr root(toPlist(value));
  if (!root) return std::nullopt;
  char* bytes = nullptr;
  uint32_t length = 0;
  plist_to_bin(static_cast<plist_t>(root.get()), &bytes, &length);
  if (!bytes) return std::nullopt;
  std::string out(bytes, length);
  plist_to_bin_free(bytes);
  return out;
}

}  // namespace platform
