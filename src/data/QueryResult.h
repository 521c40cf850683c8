#pragma once
// The records of one read, and whether the read got all of them. A read that failed (the file could not
// be opened, a statement could not be run, stepping stopped on an error) is logged where it happened and
// reported here, so that a caller never mistakes it for "there are none". Callers that only list the
// records use it as the vector it is.
#include <utility>
#include <vector>

namespace kestroval {

template <class T>
class QueryResult : public std::vector<T> {
 public:
  QueryResult() = default;
  QueryResult(std::vector<T> rows, bool succeeded = true) : std::vector<T>(std::move(rows)), succeeded_(succeeded) {}
  static QueryResult failure() { return QueryResult({}, false); }

  bool succeeded() const { return succeeded_; }
  bool failed() const { return !succeeded_; }
  void setSucceeded(bool succeeded) { succeeded_ = succeeded; }

 private:
  bool succeeded_ = true;
};

}  // namespace kestroval
