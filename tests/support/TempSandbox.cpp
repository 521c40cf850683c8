#include "support/TempSandbox.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/foundation/Sandbox.h"

namespace support {

TempSandbox::TempSandbox() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kestroval-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary home");
  home_ = pattern;
  platform::Sandbox::setHome(home_);
}

TempSandbox::~TempSandbox() {
  std::error_code ec;
  std::filesystem::remove_all(home_, ec);
}

std::filesystem::path TempSandbox::documents() const { return platform::Sandbox::documents(); }

}  // namespace support
