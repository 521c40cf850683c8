#pragma once
// The service a run uses when none is named: the fake service (its own threads) offering the demo guides.
// They are written once per build of the executable into a cache folder and served from there by later runs.
// It listens on no port: only on a Unix-domain socket in a folder of the person's own (DemoServiceSocket),
// and every address of the demo (its service host, the feeds' and the tweets' made-up hosts) is sent to that
// socket by URL loading, keeping its address.
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "exe/DemoServiceSocket.h"

namespace fakeservice {
class FakeAccountStore;
class FakeService;
}

namespace kestroval {

class EmbeddedDemoService {
 public:
  // The demo's account, which signs in with its password.
  static constexpr const char* kDemoAccountEmail = "demo@kestroval.example";
  static constexpr const char* kDemoAccountPassword = "demo-pass1";
  // The album every demo guide's Photos icon opens, and its number of photos.
  static constexpr int kDemoPhotoAlbum = 1;
  static constexpr int kDemoPhotoCount = 60;
  // The made-up host of the demo's service and media, which only this run reaches.
  static constexpr const char* kServiceHost = "service.kestroval-demo.example";

  EmbeddedDemoService();
  ~EmbeddedDemoService();
  EmbeddedDemoService(const EmbeddedDemoService&) = delete;
  EmbeddedDemoService& operator=(const EmbeddedDemoService&) = delete;

  // Starts serving the demo guides of `folder`; false, with the reason in `error`, when that fails. When
  // this build has not written them there yet, they are written on a thread of the service's own: the
  // catalog's listings are answered at once, every other request once they are there (a failure then is
  // told on standard error).
  bool start(const std::filesystem::path& folder, std::string* error);
  // Before start: the accounts people make, their sessions and their profile pictures are kept in this
  // folder and found there by the next start, as a real service keeps them. Without it they last while
  // the service runs.
  void keepPeopleIn(const std::filesystem::path& folder) { peopleFolder_ = folder; }
  void stop();
  // Sends every host of the demo (its service, the feeds' and the tweets' made-up hosts) to its socket; start
  // does, and a test whose shared objects were reset does again.
  void routeHostsToSocket();
  // The socket the service listens on while it runs.
  const std::filesystem::path& socketPath() const { return socket_.path(); }
  // Returns once the service answers (at once unless its guides are still being written).
  void waitUntilServing() const;
  // The service's root and its media base, both ending in "/".
  std::string serviceURL() const;
  std::string mediaURL() const;
  // The XYZ address of the demo area's map tiles.
  std::string tileAddressTemplate() const { return serviceURL() + "tiles/{z}/{x}/{y}.png"; }
  // The server itself, for tests that add routes or faults to the demo.
  fakeservice::FakeService& service() { return *service_; }

  // Called with the folder a first start writes the demo guides in, once it is made and before anything is
  // written there, so that a test can put things in their way. Empty: nothing.
  static void setStagingHookForTesting(std::function<void(const std::filesystem::path& staging)> hook);

 private:
  bool writeGuides(const std::filesystem::path& folder, std::string* error);
  // Serves the written guides' files; `withCatalog` adds their catalog too (unless it was listed already).
  bool serveGuides(const std::filesystem::path& folder, bool withCatalog, std::string* error);
  void addPeople();

  DemoServiceSocket socket_;
  std::unique_ptr<fakeservice::FakeService> service_;
  std::filesystem::path peopleFolder_;
  std::shared_ptr<fakeservice::FakeAccountStore> people_;
  std::thread writer_;
  std::shared_future<void> serving_;
};

}  // namespace kestroval
