/*
 * Reads one key of a row; a value that is no string comes out as its JSON dump, so true reads
 * "true".
 */
#include "home/search/SearchRowText.h"

#include <nlohmann/json.hpp>

namespace kestroval {

std::string searchRowText(const platform::Value& row, const char* key) {
  if (!row.is_object()) return "";
  auto it = row.find(key);
  if (it == row.end() || it->is_null()) return "";
  return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace kestroval
