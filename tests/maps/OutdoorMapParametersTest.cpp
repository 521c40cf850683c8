/*
 * Checks how the text parameters of a map link become typed settings. The comma-separated id
 * parser is called directly, while a table of parameter sets goes through fromParameters, each row
 * carrying its own check of the result. The rows share no state, so one can be added or removed
 * alone.
 */
#include <gtest/gtest.h>

#include "maps/outdoor/OutdoorMapParameters.h"

namespace {

using kestroval::OutdoorMapParameters;

TEST(OutdoorMapParameters, IdListsKeepOnlyWholeNumbers) {
  // " 7" passes despite its space, while "x", "-3" and 99999999999, too large for a 32-bit int,
  // are dropped; the rest keep their order.
  EXPECT_EQ(OutdoorMapParameters::idList("12, 7,x,-3,99999999999,4"), (std::vector<int>{12, 7, 4}));
  // Without a comma the text is one entry, and the whole entry must be a number: the leading 1 is
  // not salvaged.
  EXPECT_EQ(OutdoorMapParameters::idList("1 OR 1=1"), std::vector<int>{});
  EXPECT_EQ(OutdoorMapParameters::idList("3);DROP TABLE kestroval_poi;--"), std::vector<int>{});
  EXPECT_EQ(OutdoorMapParameters::idList(""), std::vector<int>{});
  EXPECT_EQ(OutdoorMapParameters::idList("5,,6"), (std::vector<int>{5, 6}));
}

struct ParameterCase {
  const char* name;
  kestroval::KTParameters parameters;
  std::function<void(const OutdoorMapParameters&)> check;
};

class OutdoorParameterTable : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(OutdoorParameterTable, Reads) {
  const auto& c = GetParam();
  c.check(OutdoorMapParameters::fromParameters(c.parameters));
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutdoorParameterTable,
    ::testing::Values(
        ParameterCase{"nothing", {}, [](const auto& p) {
                        // Testing the optionals themselves means that even a stored false or 0
                        // would fail here.
                        EXPECT_FALSE(p.categoryIds || p.trackIds || p.mapType || p.isSimple || p.showUserLocation ||
                                     p.eventIds || p.poiId || p.kmlurl || p.dataSource || p.showsVenue);
                      }},
        ParameterCase{"categories and tracks", {{"catcreate", "1,2"}, {"trackcreate", "3"}}, [](const auto& p) {
                        EXPECT_EQ(*p.categoryIds, (std::vector<int>{1, 2}));
                        EXPECT_EQ(*p.trackIds, std::vector<int>{3});
                      }},
        ParameterCase{"terrain m", {{"terrain", "m"}}, [](const auto& p) { EXPECT_EQ(p.mapType, 0); }},
        ParameterCase{"terrain k", {{"terrain", "k"}}, [](const auto& p) { EXPECT_EQ(p.mapType, 1); }},
        ParameterCase{"terrain h", {{"terrain", "h"}}, [](const auto& p) { EXPECT_EQ(p.mapType, 2); }},
        ParameterCase{"terrain x is ignored", {{"terrain", "x"}}, [](const auto& p) { EXPECT_FALSE(p.mapType); }},
        ParameterCase{"flags", {{"simpleflg", "true"}, {"locflg", "0"}}, [](const auto& p) {
                        EXPECT_EQ(p.isSimple, true);
                        // An empty optional does not equal false, so this proves "0" was read and
                        // not ignored.
                        EXPECT_EQ(p.showUserLocation, false);
                      }},
        ParameterCase{"eventcreate hides createevent", {{"eventcreate", "40"}, {"createevent", "41,42"}},
                      [](const auto& p) { EXPECT_EQ(*p.eventIds, std::vector<int>{40}); }},
        ParameterCase{"createevent alone", {{"createevent", "41,42"}},
                      [](const auto& p) { EXPECT_EQ(*p.eventIds, (std::vector<int>{41, 42})); }},
        ParameterCase{"poicreate hides createpoi", {{"poicreate", "geninfo"}, {"createpoi", "5"}}, [](const auto& p) {
                        EXPECT_TRUE(p.showsVenue);
                        // The losing key is not stored at all, so later code need not know the
                        // precedence.
                        EXPECT_FALSE(p.poiId);
                      }},
        ParameterCase{"createpoi of an id", {{"createpoi", "6"}}, [](const auto& p) {
                        EXPECT_FALSE(p.showsVenue);
                        EXPECT_EQ(p.poiId, 6);
                      }},
        ParameterCase{"createpoi that is no number names no POI", {{"createpoi", "6 OR 1"}},
                      [](const auto& p) { EXPECT_EQ(p.poiId, 0); }},
        ParameterCase{"KML from both keys", {{"kmlurl", "a.kml"}, {"dataSource", "https://maps.example.org/b.kml"}},
                      [](const auto& p) {
                        // Neither key hides the other; both texts arrive unchanged.
                        EXPECT_EQ(p.kmlurl, "a.kml");
                        EXPECT_EQ(p.dataSource, "https://maps.example.org/b.kml");
                      }}),
    [](const auto& info) {
      std::string name = info.param.name;
      // Test names may not contain spaces, so "terrain m" becomes "terrain_m". The cast keeps a
      // negative char from reaching isalnum, where it is undefined.
      for (auto& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

}  // namespace
