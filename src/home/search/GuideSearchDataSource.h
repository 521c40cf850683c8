#pragma once
// One page of a search inside the open guide, arranged into groups by the home-menu module that lists the
// hits. Runs synchronously on the caller's thread (the results view's search worker) and keeps no state.
#include <memory>
#include <string>
#include <vector>

#include "home/search/GuideSearchResultGroup.h"

namespace kestroval {

class Guide;

inline constexpr const char* KTSearchDataSourceSearchResultsKey = "searchResults";
inline constexpr const char* KTSearchDataSourceCurrentOffsetKey = "currentOffset";

// The answer of one call: the groups in page order and the offset at which the next page starts.
struct GuideSearchPage {
  std::vector<GuideSearchResultGroup> searchResults;
  int currentOffset = 0;
};

class GuideSearchDataSource {
 public:
  enum : unsigned { kFullTextSearch = 0, kMapSearch = 1 };
  // Hits whose category or track no menu item lists are left out and the next page is searched in their
  // place; at most this many further pages are searched for one call, so that a guide with many unlisted
  // hits cannot make one call read the whole index.
  static constexpr int kMaxRefillPages = 10;

  // type 1 is the map search; any other value the full-text search.
  static GuideSearchPage performSearchWithStringOffsetLimitTypeWithGuide(const std::string& text, int offset,
                                                                         int limit, unsigned type,
                                                                         const std::shared_ptr<Guide>& guide);
};

}  // namespace kestroval
