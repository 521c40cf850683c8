// Small requests of the service API through the request queue to the fake service on 127.0.0.1 (the
// reply parsed and handed to a delegate on the main loop), beside the same requests sent bare with
// libcurl at the same concurrency: one at a time against one reused easy handle, two at a time against
// a curl multi handle driving two reused easy handles. The bare side sends the same header lines to the
// same endpoint and parses each reply as the queue does, so the ratio shows what the queue, its worker
// thread and its delegate calls add. Both sides make their requests (addresses, header lines) untimed.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "InterleavedRatio.h"
#include "RatioReport.h"
#include "fake-service/FakeService.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "platform/system/Reachability.h"
#include "service/KTSecurity.h"
#include "service/KTService.h"
#include "service/KTServiceRequest.h"
#include "service/KTServiceSettings.h"
#include "support/TempSandbox.h"

namespace {

constexpr int kRequests = 200;

struct Service {
  support::TempSandbox sandbox;
  fakeservice::FakeService fake;
  std::vector<std::string> urls;
  std::vector<std::string> headerLines;

  Service() {
    platform::RunLoop::makeCurrentThreadMain();
    if (!fake.start()) throw std::runtime_error("the fake service did not start");
    fake.setReply("GET", "/service/v2/ping/", fakeservice::FakeReply::json({{"result", "ok"}}));
    kestroval::KTServiceSettings::setServiceBaseURL(fake.baseURL());
    kestroval::KTServiceSettings::setDeviceIdentitySalt("0123456789abcdef012345678");
    kestroval::KTSecurity::resetForTesting();
    platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWiFi);
    // The bare side sends what the queue sends: the same address and the same header lines.
    for (int i = 0; i < kRequests; ++i) {
      urls.push_back(kestroval::KTServiceRequest::serviceRequestWithGraphPath("ping/", platform::Value{{"n", i}}, "GET",
                                                                              "", {})
                         ->request()
                         .url());
    }
    auto sample = kestroval::KTServiceRequest::makeStandardURLRequestFromURL(urls.front());
    for (const auto& [name, value] : sample.allHTTPHeaderFields()) headerLines.push_back(name + ": " + value);
    headerLines.push_back("Expect:");
  }
};

Service& service() {
  static Service s;
  return s;
}

// Replies and failures seen by the queue's delegate.
struct QueueRun {
  Service& started = service();  // the fake service, the address and the network status come first
  std::shared_ptr<kestroval::KTService> queue = kestroval::KTService::create();
  std::shared_ptr<kestroval::KTQueuedRequestDelegate> delegate = std::make_shared<kestroval::KTQueuedRequestDelegate>();
  int completed = 0;
  int failed = 0;

  explicit QueueRun(int concurrency) {
    queue->setMaxInProgress(concurrency);
    delegate->requestDidCompleteWithObject = [this](kestroval::KTServiceRequest&, const platform::Value& reply) {
      ++completed;
      benchmark::DoNotOptimize(reply);
    };
    delegate->requestDidPermanentlyFailWithError = [this](kestroval::KTServiceRequest&, const platform::Error&) {
      ++completed;
      ++failed;
    };
  }

  // The bare side has its addresses and header lines made before it is timed; so has the queue its
  // requests (untimed where the caller can), so that both sides time sending, not building.
  std::vector<std::shared_ptr<kestroval::KTServiceRequest>> prepared;

  void prepare() {
    if (!prepared.empty()) return;
    for (int i = 0; i < kRequests; ++i) {
      prepared.push_back(
          kestroval::KTServiceRequest::serviceRequestWithGraphPath("ping/", platform::Value{{"n", i}}, "GET", "", delegate));
    }
  }

  void run() {
    prepare();
    completed = 0;
    for (auto& request : prepared) queue->queueRequestWithTag(std::move(request), "");
    prepared.clear();
    if (!platform::RunLoop::main().runUntil([&] { return completed == kRequests; }, 120) || failed > 0) {
      throw std::runtime_error("requests through the queue did not complete");
    }
  }
};

QueueRun& queueRun(int concurrency) {
  static QueueRun one(1);
  static QueueRun two(2);
  return concurrency == 1 ? one : two;
}

size_t collect(char* data, size_t size, size_t count, void* received) {
  static_cast<std::string*>(received)->append(data, size * count);
  return size * count;
}

// A reused easy handle with the queue's options (no Accept-Encoding, as there) and header lines.
struct BareHandle {
  CURL* easy = curl_easy_init();
  curl_slist* headers = nullptr;
  std::string received;

  BareHandle() {
    for (const auto& line : service().headerLines) headers = curl_slist_append(headers, line.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  }
  ~BareHandle() {
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
  void aim(const std::string& url) {
    received.clear();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  }
  void parseReply() {
    auto reply = platform::parseJSON(received);
    if (!reply) throw std::runtime_error("a bare reply was not JSON");
    benchmark::DoNotOptimize(reply);
  }
};

void bareOneAtATime() {
  static BareHandle handle;
  for (const auto& url : service().urls) {
    handle.aim(url);
    if (curl_easy_perform(handle.easy) != CURLE_OK) throw std::runtime_error("a bare request failed");
    handle.parseReply();
  }
}

void bareTwoAtATime() {
  static CURLM* multi = curl_multi_init();
  static BareHandle handles[2];
  const auto& urls = service().urls;
  size_t next = 0;
  for (auto& h : handles) {
    h.aim(urls[next++]);
    curl_multi_add_handle(multi, h.easy);
  }
  int running = 2;
  while (running > 0) {
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      if (msg->data.result != CURLE_OK) throw std::runtime_error("a bare request failed");
      BareHandle& h = msg->easy_handle == handles[0].easy ? handles[0] : handles[1];
      curl_multi_remove_handle(multi, h.easy);
      h.parseReply();
      if (next < urls.size()) {
        h.aim(urls[next++]);
        curl_multi_add_handle(multi, h.easy);
        ++running;
      }
    }
    if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
}

template <typename Run>
void timeSide(benchmark::State& state, Run run, void (*untimed)() = nullptr) {
  for (auto _ : state) {
    if (untimed) {
      state.PauseTiming();
      untimed();
      state.ResumeTiming();
    }
    run();
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
  service().fake.clearRequests();
}

void BM_QueueOneAtATime(benchmark::State& state) {
  timeSide(state, [] { queueRun(1).run(); }, [] { queueRun(1).prepare(); });
}
void BM_BareOneReusedHandle(benchmark::State& state) { timeSide(state, bareOneAtATime); }
void BM_QueueTwoAtATime(benchmark::State& state) {
  timeSide(state, [] { queueRun(2).run(); }, [] { queueRun(2).prepare(); });
}
void BM_BareMultiWithTwo(benchmark::State& state) { timeSide(state, bareTwoAtATime); }
BENCHMARK(BM_QueueOneAtATime)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareOneReusedHandle)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QueueTwoAtATime)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareMultiWithTwo)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  int status = bench::runWithRatios(
      argc, argv,
      {{"queue one at a time / one reused curl handle", "BM_QueueOneAtATime", "BM_BareOneReusedHandle"},
       {"queue two at a time / curl multi with two", "BM_QueueTwoAtATime", "BM_BareMultiWithTwo"}});
  if (status != 0) return status;
  std::printf("\nInterleaved, %d requests a run (the figures to quote; cpu counts the calling thread only, and the "
              "queue's transfers run on its worker thread, so quote wall):\n",
              kRequests);
  // The fake service keeps every request it was sent; it forgets them between runs, untimed. Each side
  // settles for a few runs in each round before it is timed (see warmUpRunsPerRound).
  auto forgetRequests = [] { service().fake.clearRequests(); };
  constexpr int kWarmUpRuns = 6;
  bench::printInterleavedRatio({"queue one at a time / one reused curl handle", "queue", [] { queueRun(1).run(); },
                                "bare", bareOneAtATime, forgetRequests, [] { queueRun(1).prepare(); }, kWarmUpRuns},
                               11, 6);
  bench::printInterleavedRatio({"queue two at a time / curl multi with two", "queue", [] { queueRun(2).run(); },
                                "bare", bareTwoAtATime, forgetRequests, [] { queueRun(2).prepare(); }, kWarmUpRuns},
                               11, 6);
  service().fake.clearRequests();
  return 0;
}
