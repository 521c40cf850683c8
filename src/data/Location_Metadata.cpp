#include "data/Location_Metadata.h"

#include "data/internal/RecordColumns.h"

namespace kestroval {

namespace {
const internal::RecordColumns<Location_Metadata>& locationMetadataColumns() {
  static const internal::RecordColumns<Location_Metadata> c{
      {{"id", &Location_Metadata::id}, {"loc_id", &Location_Metadata::loc_id}, {"obj_id", &Location_Metadata::obj_id}},
      {{"obj_type", &Location_Metadata::obj_type}, {"name", &Location_Metadata::name}, {"url", &Location_Metadata::url}},
      {}};
  return c;
}
}  // namespace

Location_Metadata::Location_Metadata(const platform::Value& info) { locationMetadataColumns().assign(*this, info); }
platform::Value Location_Metadata::dictionaryFromResultSet(const ResultSet& rows) { return locationMetadataColumns().read(rows); }
Location_Metadata Location_Metadata::modelFromResultSet(const ResultSet& rows) {
  return Location_Metadata(dictionaryFromResultSet(rows));
}

}  // namespace kestroval
