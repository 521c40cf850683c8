/*
 * Checks the rules by which GuideManifest decides what an update has to fetch and remove.
 * fetchList takes the old and new file versions and the names present in the folder, and sorts the
 * outcome into changed, added and removed; toFetch joins the first two. Other cases cover the
 * rewritten manifest, the names allowed for guide files, and replies that are no manifest at all.
 */
#include "library/GuideManifest.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using kestroval::GuideManifest;
using platform::Value;
using Names = std::vector<std::string>;

namespace {

TEST(GuideManifestTest, TheWorkedExampleFetchesChangedThenAddedAndDropsWhatIsNoLongerListed) {
  Value oldFiles = {{"a.png", 1}, {"b.png", 2}, {"guide.db", 3}};
  Value newFiles = {{"a.png", 1}, {"b.png", 3}, {"guide.db", 3}, {"c.png", 1}};
  // Here b.png goes from 2 to 3 and is changed, c.png is new, and a.png and guide.db keep their
  // versions. Of the names in the folder, d.png and summary.xml are not in the new list and are
  // dropped; manifest.json is not listed either, yet stays.
  auto list = GuideManifest::fetchList(oldFiles, newFiles,
                                       {"summary.xml", "a.png", "b.png", "guide.db", "d.png", "manifest.json"});
  EXPECT_EQ(list.changed, Names{"b.png"});
  EXPECT_EQ(list.added, Names{"c.png"});
  EXPECT_EQ(list.removed, (Names{"d.png", "summary.xml"}));
  EXPECT_EQ(list.toFetch(), (Names{"b.png", "c.png"}));
}

TEST(GuideManifestTest, AVersionThatIsZeroOrNotANumberNeverCausesAFetch) {
  struct Case {
    Value before, after;
    bool fetched;
  };
  // A version given as text counts when it reads as a number: "2" to 3 fetches, while "4" and 4
  // are equal. A 0 or a word on either side means no fetch.
  for (const Case& c : {Case{0, 5, false}, Case{5, 0, false}, Case{"x", 3, false}, Case{3, "beta", false},
                        Case{"2", 3, true}, Case{2, "3", true}, Case{4, 4, false}, Case{"4", 4, false}}) {
    // The file is listed on both sides and present in the folder, so only the versions can cause a
    // fetch.
    auto list = GuideManifest::fetchList({{"f.png", c.before}}, {{"f.png", c.after}}, {"f.png"});
    EXPECT_EQ(list.toFetch().size(), c.fetched ? 1u : 0u) << c.before << " -> " << c.after;
  }
}

TEST(GuideManifestTest, TheAttendeeCacheAndTheManifestAreNeverFetchedNorRemoved) {
  Value oldFiles = {{"guide.db", 1}, {"guidecache.db", 1}};
  // For an ordinary file, the step from 1 to 2 would count as changed and the new manifest.json
  // entry as added.
  Value newFiles = {{"guide.db", 1}, {"guidecache.db", 2}, {"manifest.json", 9}};
  auto list = GuideManifest::fetchList(oldFiles, newFiles, {"guide.db", "guidecache.db", "manifest.json"});
  EXPECT_TRUE(list.toFetch().empty());
  EXPECT_TRUE(list.removed.empty());
  EXPECT_EQ(GuideManifest::filesWithoutOmitted(Value{{"files", newFiles}}), (Value{{"guide.db", 1}}));
}

TEST(GuideManifestTest, AListedFileMissingFromTheFolderIsFetchedEvenWithItsVersionUnchanged) {
  Value files = {{"guide.db", 1}, {"logo.png", 1}};
  // Both lists are the same, so logo.png is fetched only because the folder lacks it.
  auto list = GuideManifest::fetchList(files, files, {"guide.db"});
  EXPECT_EQ(list.toFetch(), Names{"logo.png"});
}

TEST(GuideManifestTest, TheRewrittenManifestKeepsOtherKeysAndTakesTheNewVersions) {
  Value working = {{"guideVersion", 1}, {"bundleVersion", 1}, {"minAppVersion-iOS", 3}, {"custom", "kept"},
                   {"files", {{"old.png", 1}}}};
  Value retrieved = {{"guideVersion", 2}, {"bundleVersion", 4}, {"files", {{"new.png", 1}}}};
  Value files = {{"new.png", 1}};
  // Keys that the retrieved manifest lacks keep their working value, such as minAppVersion-iOS at
  // 3. The file list is replaced by the third argument and not merged, so old.png is gone.
  Value written = GuideManifest::rewritten(working, retrieved, files);
  EXPECT_EQ(written, (Value{{"guideVersion", 2}, {"bundleVersion", 4}, {"minAppVersion-iOS", 3}, {"custom", "kept"},
                            {"files", files}}));
}

TEST(GuideManifestTest, OnlyPlainFileNamesMayBecomeGuideFiles) {
  // "..x" passes: leading dots are fine as long as the whole name is not "." or "..".
  for (const char* name : {"logo.png", "guide.db", "a b.png", "..x"}) EXPECT_TRUE(GuideManifest::isPlainFileName(name)) << name;
  for (const char* name : {"", ".", "..", "../x", "a/b", "/etc/passwd", "x/../../y"}) {
    EXPECT_FALSE(GuideManifest::isPlainFileName(name)) << name;
  }
  // The length is given because a string built from the bare literal would end at the zero byte
  // and test just "a".
  EXPECT_FALSE(GuideManifest::isPlainFileName(std::string("a\0b", 3)));
}

TEST(GuideManifestTest, AReplyThatIsNotAnObjectReadsAsAnEmptyManifest) {
  // "[1,2]" and "7" are valid JSON but not objects, while "<html>" and the empty text do not
  // parse. Both kinds end as an empty object, in which a missing key reads as 0.
  for (const char* body : {"<html>", "[1,2]", "", "7"}) {
    EXPECT_EQ(GuideManifest::parse(body), Value::object()) << body;
    EXPECT_EQ(GuideManifest::intForKey(GuideManifest::parse(body), "guideVersion"), 0);
  }
}

}  // namespace
