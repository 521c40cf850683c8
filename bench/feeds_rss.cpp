// Reading a 10 MB feed into its channel and items, beside expat alone reading the same bytes with empty
// handlers (the goal: at least half of expat's speed).
#include <benchmark/benchmark.h>
#include <expat.h>

#include <memory>
#include <string>

#include "RatioReport.h"
#include "feeds/rss/RSSChannel.h"
#include "feeds/rss/RSSParserDelegate.h"

namespace {

// Builds the feed once, on the first call, and keeps it for the whole run, so both benchmarks
// parse the same bytes and neither times the building. Items are added until the text reaches 10
// MiB, which leaves the feed slightly over that size. The descriptions hold escaped HTML, so a
// parser also has entities to decode. Both benchmarks report bytes processed, which gives their
// speeds in the same unit.
const std::string& tenMegabyteFeed() {
  static const std::string feed = [] {
    std::string xml = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Big</title><description>All</description>";
    for (int i = 0; xml.size() < 10 * 1024 * 1024; ++i) {
      xml += "<item><title>Story number " + std::to_string(i) + " about the harbour</title><link>http://n.example/" +
             std::to_string(i) + "</link><guid>" + std::to_string(i) +
             "</guid><pubDate>Mon, 01 Jun 2026 09:00:00 GMT</pubDate><description>&lt;p&gt;&lt;img src=&quot;http://p.example/" +
             std::to_string(i) + ".png&quot;&gt;A few sentences of news &amp;amp; more, as feeds write them.&lt;/p&gt;</description></item>\n";
    }
    return xml + "</channel></rss>";
  }();
  return feed;
}

void BM_FeedIntoChannel(benchmark::State& state) {
  const std::string& feed = tenMegabyteFeed();
  for (auto _ : state) {
    // A new channel for each pass keeps the items of earlier passes from piling up in it.
    auto channel = std::make_shared<kestroval::RSSChannel>();
    if (!kestroval::parseFeedDocument(feed, channel)) state.SkipWithError("the feed did not parse");
    benchmark::DoNotOptimize(channel->items().size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(feed.size()));
}
BENCHMARK(BM_FeedIntoChannel)->Unit(benchmark::kMillisecond);

// Though empty, these handlers make expat deliver every tag and run of text, so the cost of the
// calls is counted.
void XMLCALL benchStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL benchEnd(void*, const XML_Char*) {}
void XMLCALL benchText(void*, const XML_Char*, int) {}

void BM_ExpatEmptyHandlers(benchmark::State& state) {
  const std::string& feed = tenMegabyteFeed();
  for (auto _ : state) {
    // A parser that has finished a document cannot take another without a reset, so each pass
    // makes its own.
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, benchStart, benchEnd);
    XML_SetCharacterDataHandler(parser, benchText);
    if (XML_Parse(parser, feed.data(), int(feed.size()), XML_TRUE) != XML_STATUS_OK) state.SkipWithError("expat failed");
    XML_ParserFree(parser);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(feed.size()));
}
BENCHMARK(BM_ExpatEmptyHandlers)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv, {{"feed into channel / expat alone", "BM_FeedIntoChannel", "BM_ExpatEmptyHandlers"}});
}
