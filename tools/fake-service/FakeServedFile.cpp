#include "fake-service/FakeServedFile.h"

#include "platform/foundation/RegularFileAtPlace.h"

namespace fakeservice {

namespace {
// Past the largest guide bundle the service is meant to answer.
constexpr std::size_t kMostServedFileBytes = std::size_t(256) * 1024 * 1024;
}  // namespace

std::optional<std::string> readServedFile(const std::filesystem::path& path) {
  return platform::RegularFileAtPlace::read(path, kMostServedFileBytes, "the served file " + path.string());
}

}  // namespace fakeservice
