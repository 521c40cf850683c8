#pragma once
// The service a run uses when none is named: the fake service on 127.0.0.1 (a free port, its own
// threads) offering the demo guides. They are written once per build of the executable into a cache
// folder and served from there by later runs.
#include <filesystem>
#include <memory>
#include <string>

namespace fakeservice {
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

  EmbeddedDemoService();
  ~EmbeddedDemoService();
  EmbeddedDemoService(const EmbeddedDemoService&) = delete;
  EmbeddedDemoService& operator=(const EmbeddedDemoService&) = delete;

  // Writes the demo guides into `folder` unless this build already did, and starts serving them; false,
  // with the reason in `error`, when either fails.
  bool start(const std::filesystem::path& folder, std::string* error);
  void stop();
  // The service's root and its media base, both ending in "/".
  std::string serviceURL() const;
  std::string mediaURL() const;
  // The XYZ address of the demo area's map tiles.
  std::string tileAddressTemplate() const { return serviceURL() + "tiles/{z}/{x}/{y}.png"; }
  // The server itself, for tests that add routes or faults to the demo.
  fakeservice::FakeService& service() { return *service_; }

 private:
  std::unique_ptr<fakeservice::FakeService> service_;
};

}  // namespace kestroval
