// 1,000 small requests of the service API through the request queue (two at a time, each with its own
// connection, the reply handed to a delegate on the main loop) to the fake service on 127.0.0.1, beside
// the same requests sent one after another on one reused libcurl easy handle, so the ratio shows what
// the queue and the asynchronous connections add.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <string>
#include <vector>

#include "RatioReport.h"
#include "fake-service/FakeService.h"
#include "platform/foundation/RunLoop.h"
#include "platform/system/Reachability.h"
#include "service/KTSecurity.h"
#include "service/KTService.h"
#include "service/KTServiceRequest.h"
#include "service/KTServiceSettings.h"
#include "support/TempSandbox.h"

namespace {

constexpr int kRequests = 1000;

struct Service {
  support::TempSandbox sandbox;
  fakeservice::FakeService fake;

  Service() {
    platform::RunLoop::makeCurrentThreadMain();
    if (!fake.start()) throw std::runtime_error("the fake service did not start");
    fake.setReply("GET", "/service/v2/ping/", fakeservice::FakeReply::json({{"result", "ok"}}));
    kestroval::KTServiceSettings::setServiceBaseURL(fake.baseURL());
    kestroval::KTServiceSettings::setDeviceIdentitySalt("0123456789abcdef012345678");
    kestroval::KTSecurity::resetForTesting();
    platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWiFi);
  }
  std::string url(int i) const { return fake.baseURL() + "service/v2/ping/?n=" + std::to_string(i); }
};

Service& service() {
  static Service s;
  return s;
}

void BM_ThroughTheRequestQueue(benchmark::State& state) {
  Service& s = service();
  for (auto _ : state) {
    auto queue = kestroval::KTService::create();
    int completed = 0;
    auto delegate = std::make_shared<kestroval::KTQueuedRequestDelegate>();
    delegate->requestDidCompleteWithObject = [&](kestroval::KTServiceRequest&, const platform::Value&) { ++completed; };
    delegate->requestDidPermanentlyFailWithError = [&](kestroval::KTServiceRequest&, const platform::Error&) {
      ++completed;
    };
    for (int i = 0; i < kRequests; ++i) {
      auto request = kestroval::KTServiceRequest::serviceRequestWithGraphPath(
          "ping/", platform::Value{{"n", i}}, "GET", "", delegate);
      queue->queueRequestWithTag(request, "");
    }
    if (!platform::RunLoop::main().runUntil([&] { return completed == kRequests; }, 120)) {
      state.SkipWithError("requests did not complete");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
  s.fake.clearRequests();
}
BENCHMARK(BM_ThroughTheRequestQueue)->Unit(benchmark::kMillisecond)->UseRealTime();

size_t discard(char*, size_t size, size_t count, void* received) {
  static_cast<std::string*>(received)->append(size * count, '.');
  return size * count;
}

void BM_PlainLibcurlReusingOneHandle(benchmark::State& state) {
  Service& s = service();
  std::vector<std::string> urls;
  for (int i = 0; i < kRequests; ++i) urls.push_back(s.url(i));
  CURL* easy = curl_easy_init();
  std::string received;
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
  // The options the layer's transfers use (no Accept-Encoding, as there).
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  for (auto _ : state) {
    for (const auto& url : urls) {
      curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
      if (curl_easy_perform(easy) != CURLE_OK) {
        state.SkipWithError("a request failed");
        break;
      }
    }
  }
  curl_easy_cleanup(easy);
  benchmark::DoNotOptimize(received);
  state.SetItemsProcessed(state.iterations() * kRequests);
  s.fake.clearRequests();
}
BENCHMARK(BM_PlainLibcurlReusingOneHandle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv,
                              {{"request queue / plain libcurl", "BM_ThroughTheRequestQueue", "BM_PlainLibcurlReusingOneHandle"}});
}
