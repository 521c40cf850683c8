#include "exe/EmbeddedDemoService.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <future>
#include <iostream>
#include <stdexcept>
#include <nlohmann/json.hpp>

#include "demo-guides/DemoFeeds.h"
#include "demo-guides/DemoGuides.h"
#include "demo-guides/DemoTwitter.h"
#include "exe/DemoGoogleSignIn.h"
#include "exe/DemoTwitterDevice.h"
#include "fake-service/FakeAccountStore.h"
#include "fake-service/FakeDemoAttendees.h"
#include "fake-service/FakeDemoEventDetails.h"
#include "fake-service/FakeDemoPeople.h"
#include "fake-service/FakeFeedRoutes.h"
#include "fake-service/FakeGuideRoutes.h"
#include "fake-service/FakePhotoRoutes.h"
#include "fake-service/FakeService.h"
#include "fake-service/FakeTileRoutes.h"
#include "fake-service/FakeUserRoutes.h"
#include "platform/foundation/ExclusiveFile.h"
#include "platform/foundation/RegularFileAtPlace.h"
#include "platform/foundation/URLHostAliases.h"
#include "platform/foundation/PrivateFolders.h"

namespace kestroval {

namespace {

constexpr const char* kStampName = ".build";
constexpr std::size_t kMostStampBytes = 64 * 1024;
// The catalog's listings, searches, redeem codes and guide rows: the catalog itself, no file of a guide.
constexpr const char* kCatalogListings = "/service/v2/(categories/([^/]+/)?|search/|redeem/|guides/[^/]+/)";

// What tells one build of the executable from another: its file's size and time.
std::string buildStamp() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  auto size = std::filesystem::file_size(self, ec);
  auto time = std::filesystem::last_write_time(self, ec).time_since_epoch().count();
  return self.string() + " " + std::to_string(size) + " " + std::to_string(time);
}

std::function<void(const std::filesystem::path&)>& stagingHook() {
  static std::function<void(const std::filesystem::path&)> hook;
  return hook;
}

// The stamp is read only from a plain file of the user's (anything else there is kept aside, and the
// guides written afresh), and the catalog the service then reads must be one too.
bool hasDemoGuidesOfThisBuild(const std::filesystem::path& folder) {
  auto stamp = platform::RegularFileAtPlace::read(folder / kStampName, kMostStampBytes, "the demo guides' build stamp");
  return stamp && !stamp->empty() && *stamp == buildStamp() &&
         platform::RegularFileAtPlace(folder / "catalog.json").descriptor() >= 0;
}

}  // namespace

EmbeddedDemoService::EmbeddedDemoService() : service_(std::make_unique<fakeservice::FakeService>()) {}

EmbeddedDemoService::~EmbeddedDemoService() { stop(); }

bool EmbeddedDemoService::start(const std::filesystem::path& folder, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  const bool written = hasDemoGuidesOfThisBuild(folder);
  // A first run writes the demo guides (seconds of work) on a thread of its own while the application
  // draws its first screens. The catalog is listed at once, from memory: a person who opens it first
  // sees the guides, and only what needs their files (pictures, bundles, people) waits for them.
  std::promise<void> guidesThere;
  if (!written) {
    fakeservice::addCatalog(*service_, demoguides::demoCatalog(), folder.string());
    serving_ = guidesThere.get_future().share();
    service_->holdRequestsUntil(serving_, kCatalogListings);
  }
  std::string why;
  if (!socket_.prepare(folder, &why) || !service_->startOnUnixSocket(socket_.path().string(), kServiceHost, &why)) {
    socket_.remove();
    return fail("cannot start the demo service: " + why);
  }
  routeHostsToSocket();
  if (written) {
    if (!serveGuides(folder, true, error)) return false;
    addPeople();
    return true;
  }
  writer_ = std::thread([this, folder, guidesThere = std::move(guidesThere)]() mutable {
    std::string why;
    if (!writeGuides(folder, &why) || !serveGuides(folder, false, &why)) std::cerr << "kestroval: " << why << std::endl;
    addPeople();
    guidesThere.set_value();
  });
  return true;
}

void EmbeddedDemoService::setStagingHookForTesting(std::function<void(const std::filesystem::path&)> hook) {
  stagingHook() = std::move(hook);
}

bool EmbeddedDemoService::writeGuides(const std::filesystem::path& folder, std::string* error) {
  // Written beside the folder and swapped in whole: a run that is stopped half way leaves no half
  // catalog behind. The folder they are written in is made afresh and private, as every folder of the
  // home: whatever stood at its name (a link included) is removed, not followed, and each file in it is
  // made as a new one.
  auto fresh = folder.parent_path() / (folder.filename().string() + "-" + std::to_string(::getpid()));
  std::error_code ec;
  std::filesystem::remove_all(fresh, ec);
  platform::PrivateFolders::make(folder.parent_path());
  if (::mkdir(fresh.c_str(), 0700) != 0) {
    if (error) *error = "cannot make a folder for the demo guides at " + fresh.string() + ": " + std::strerror(errno);
    return false;
  }
  if (auto& hook = stagingHook()) hook(fresh);
  try {
    demoguides::writeDemoGuides(fresh);
    std::string why;
    if (!platform::ExclusiveFile::write(fresh / kStampName, buildStamp(), "the demo guides' build stamp", &why))
      throw std::runtime_error(why);
  } catch (const std::exception& e) {
    std::filesystem::remove_all(fresh, ec);
    if (error) *error = std::string("cannot write the demo guides: ") + e.what();
    return false;
  }
  std::filesystem::remove_all(folder, ec);
  std::filesystem::rename(fresh, folder, ec);
  if (ec) {
    if (error) *error = "cannot keep the demo guides in " + folder.string() + ": " + ec.message();
    return false;
  }
  return true;
}

bool EmbeddedDemoService::serveGuides(const std::filesystem::path& folder, bool withCatalog, std::string* error) {
  if (withCatalog && !fakeservice::addCatalogFromFolder(*service_, folder.string())) {
    if (error) *error = "the demo guides have no catalog";
    return false;
  }
  fakeservice::addTileRoutes(*service_, (folder / "tiles").string());
  // The organiser's messages and the feeds of the guides' made-up feed host, answered by this service.
  fakeservice::addFeedsFromFolder(*service_, folder.string());
  return true;
}

void EmbeddedDemoService::addPeople() {
  fakeservice::setDemoPhotoAlbum(*service_, kDemoPhotoAlbum, kDemoPhotoCount);
  fakeservice::addAccount(*service_, kDemoAccountEmail, kDemoAccountPassword,
                          {{"user_id", "demo-1"},
                           {"firstName", "Dana"},
                           {"lastName", "Demo"},
                           {"gender", "female"},
                           {"avatar", ""},
                           {"cover", ""},
                           {"accounts", platform::Value::array({{{"name", kDemoAccountEmail}, {"uuid", kDemoAccountEmail}, {"provider", "kestroval"}}})},
                           {"cards", platform::Value::array()}});
  useDemoTwitter(*service_);
  useDemoGoogleSignIn(*service_, kDemoAccountEmail);
  fakeservice::addDemoPeople(*service_, kDemoAccountEmail);
  fakeservice::addDemoAttendees(*service_, 103, 3000);  // the Kyoto Mobile Summit
  fakeservice::addDemoEventDetails(*service_);
  // What people made in earlier runs comes over the demo's own people.
  if (!peopleFolder_.empty()) people_ = fakeservice::FakeAccountStore::keep(*service_, peopleFolder_);
}

void EmbeddedDemoService::waitUntilServing() const {
  if (serving_.valid()) serving_.wait();
}

void EmbeddedDemoService::routeHostsToSocket() {
  for (const char* host : {kServiceHost, demoguides::kDemoFeedHost, demoguides::kDemoTweetLinkHost,
                           demoguides::kDemoTweetPictureHost})
    platform::setURLHostSocket(host, socket_.path().string());
}

void EmbeddedDemoService::stop() {
  if (writer_.joinable()) writer_.join();
  service_->stop();
  socket_.remove();
}

std::string EmbeddedDemoService::serviceURL() const { return service_->baseURL(); }

std::string EmbeddedDemoService::mediaURL() const { return service_->baseURL() + "media/service/"; }

}  // namespace kestroval
