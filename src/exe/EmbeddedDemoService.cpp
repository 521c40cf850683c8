#include "exe/EmbeddedDemoService.h"

#include <exception>

#include "demo-guides/DemoGuides.h"
#include "fake-service/FakeGuideRoutes.h"
#include "fake-service/FakeService.h"

namespace kestroval {

EmbeddedDemoService::EmbeddedDemoService() : service_(std::make_unique<fakeservice::FakeService>()) {}

EmbeddedDemoService::~EmbeddedDemoService() { stop(); }

bool EmbeddedDemoService::start(const std::filesystem::path& folder, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  try {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    demoguides::writeDemoGuides(folder);
  } catch (const std::exception& e) {
    return fail(std::string("cannot write the demo guides: ") + e.what());
  }
  if (!service_->start(0)) return fail("cannot start the demo service on 127.0.0.1");
  if (!fakeservice::addCatalogFromFolder(*service_, folder.string())) return fail("the demo guides have no catalog");
  return true;
}

void EmbeddedDemoService::stop() { service_->stop(); }

std::string EmbeddedDemoService::serviceURL() const { return service_->baseURL(); }

std::string EmbeddedDemoService::mediaURL() const { return service_->baseURL() + "media/service/"; }

}  // namespace kestroval
