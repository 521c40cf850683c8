#pragma once
// The shared shape of every content record's row mapper: a fixed list of columns, each with its reader.
// Reading a row: text columns that are NULL or absent are left out, integer and flag columns read as 0.
// Building the record: each field takes the value under its column name; a missing key leaves it unset.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "data/ResultSet.h"

namespace kestroval::internal {

template <class Record>
struct RecordColumns {
  struct Text {
    const char* column;
    std::optional<std::string> Record::*field;
  };
  struct Integer {
    const char* column;
    int Record::*field;
  };
  struct Flag {
    const char* column;
    bool Record::*field;
  };
  std::vector<Integer> integers;
  std::vector<Text> texts;
  std::vector<Flag> flags;

  platform::Value read(const ResultSet& rows) const {
    platform::Value info = platform::Value::object();
    for (const auto& c : integers) info[c.column] = rows.intForColumn(c.column);
    for (const auto& c : texts) {
      if (auto text = rows.stringForColumn(c.column)) info[c.column] = std::move(*text);
    }
    for (const auto& c : flags) info[c.column] = rows.boolForColumn(c.column) ? 1 : 0;
    return info;
  }

  void assign(Record& record, const platform::Value& info) const {
    if (!info.is_object()) return;
    for (const auto& c : integers) {
      if (auto it = info.find(c.column); it != info.end()) record.*c.field = static_cast<int>(platform::integerValue(*it));
    }
    for (const auto& c : texts) {
      auto it = info.find(c.column);
      if (it != info.end() && !it->is_null()) record.*c.field = platform::stringValue(*it);
    }
    for (const auto& c : flags) {
      if (auto it = info.find(c.column); it != info.end()) record.*c.field = platform::boolValue(*it);
    }
  }
};

}  // namespace kestroval::internal
