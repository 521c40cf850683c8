#pragma once
// The shared shape of every content record's row mapper: a fixed list of columns, each with its reader.
// Reading a row: text columns that are NULL or absent are left out, integer and flag columns read as 0.
// Building the record: each field takes the value under its column name; a missing key leaves it unset.
#include <nlohmann/json.hpp>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/ResultSet.h"

namespace kestroval::internal {

// A dictionary key and the result column whose text it takes.
struct KeyColumn {
  const char* key;
  const char* column;
};

// Puts the text of each column under its key; a NULL or absent column leaves its key out.
inline void putTexts(platform::Value& dict, const ResultSet& rows, std::span<const KeyColumn> columns) {
  for (const auto& c : columns) {
    if (auto text = rows.stringForColumn(c.column)) dict[c.key] = std::move(*text);
  }
}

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

  RecordColumns(std::vector<Integer> integerColumns, std::vector<Text> textColumns, std::vector<Flag> flagColumns)
      : integers(std::move(integerColumns)), texts(std::move(textColumns)), flags(std::move(flagColumns)) {
    for (const auto& c : integers) names_.emplace_back(c.column);
    for (const auto& c : texts) names_.emplace_back(c.column);
    for (const auto& c : flags) names_.emplace_back(c.column);
  }

  platform::Value read(const ResultSet& rows) const {
    platform::Value info = platform::Value::object();
    auto index = rows.columnIndexesForNames(names_).begin();
    for (const auto& c : integers) info[c.column] = rows.intForColumnIndex(*index++);
    for (const auto& c : texts) {
      if (auto text = rows.stringForColumnIndex(*index++)) info[c.column] = std::move(*text);
    }
    for (const auto& c : flags) info[c.column] = rows.boolForColumnIndex(*index++) ? 1 : 0;
    return info;
  }

  // The record read straight from the row, as assign(record, read(rows)) makes it without the dictionary
  // between: lists read hundreds of rows each time they are shown.
  void fill(Record& record, const ResultSet& rows) const {
    auto index = rows.columnIndexesForNames(names_).begin();
    for (const auto& c : integers) record.*c.field = rows.intForColumnIndex(*index++);
    for (const auto& c : texts) {
      if (auto text = rows.stringForColumnIndex(*index++)) record.*c.field = std::move(*text);
    }
    for (const auto& c : flags) record.*c.field = rows.boolForColumnIndex(*index++);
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

 private:
  // Every column in the order read: integers, texts, flags. Each row's columns are found by the rows once.
  std::vector<std::string_view> names_;
};

}  // namespace kestroval::internal
