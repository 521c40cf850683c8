#include "data/Options.h"

#include "data/internal/RecordColumns.h"

namespace kestroval {

namespace {
const internal::RecordColumns<Options>& columns() {
  static const internal::RecordColumns<Options> c{
      {{"id", &Options::id}},
      {{"key", &Options::key}, {"value", &Options::value}},
      {}};
  return c;
}
}  // namespace

Options::Options(const platform::Value& info) { columns().assign(*this, info); }
platform::Value Options::dictionaryFromResultSet(const ResultSet& rows) { return columns().read(rows); }
Options Options::modelFromResultSet(const ResultSet& rows) { return Options(dictionaryFromResultSet(rows)); }

}  // namespace kestroval
