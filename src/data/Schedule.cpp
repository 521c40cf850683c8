#include "data/Schedule.h"

#include "data/internal/RecordColumns.h"

namespace kestroval {

namespace {
const internal::RecordColumns<Schedule>& scheduleColumns() {
  static const internal::RecordColumns<Schedule> c{
      {{"id", &Schedule::id}, {"guide_id", &Schedule::guide_id}},
      {{"name", &Schedule::name}, {"description", &Schedule::scheduleDescription}, {"hexValue", &Schedule::hexValue}},
      {}};
  return c;
}
}  // namespace

Schedule::Schedule(const platform::Value& info) {
  scheduleColumns().assign(*this, info);
  if (auto it = info.find("color"); info.is_object() && it != info.end() && it->is_string()) color = it->get<std::string>();
}
platform::Value Schedule::dictionaryFromResultSet(const ResultSet& rows) { return scheduleColumns().read(rows); }
Schedule Schedule::modelFromResultSet(const ResultSet& rows) { return Schedule(dictionaryFromResultSet(rows)); }

}  // namespace kestroval
