/*
 * Points the process-wide application home at a scratch folder that the object owns for its
 * lifetime.
 */
#include "support/TempSandbox.h"

#include "platform/foundation/Sandbox.h"

namespace support {

TempSandbox::TempSandbox() { platform::Sandbox::setHome(folder_.path()); }

TempSandbox::~TempSandbox() = default;

std::filesystem::path TempSandbox::documents() const { return platform::Sandbox::documents(); }

}  // namespace support
