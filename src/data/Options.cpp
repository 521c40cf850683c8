#include "data/Options.h"

#include "data/internal/RecordColumns.h"

namespace kestroval {

namespace {
const internal::RecordColumns<Options>& optionsColumns() {
  static const internal::RecordColumns<Options> c{
      {{"id", &Options::id}},
      {{"key", &Options::key}, {"value", &Options::value}},
      {}};
  return c;
}
}  // namespace

Options::Options(const platform::Value& info) { optionsColumns().assign(*this, info); }
platform::Value Options::dictionaryFromResultSet(const ResultSet& rows) { return optionsColumns().read(rows); }
Options Options::modelFromResultSet(const ResultSet& rows) { return Options(dictionaryFromResultSet(rows)); }

}  // namespace kestroval
