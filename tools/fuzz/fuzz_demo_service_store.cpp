// The demo service's kept accounts as a home holds them (Library/DemoService/accounts.json): the file's
// text is read as the service reads it at its start, into a service's state (an unreadable one is moved
// aside), and what was kept is read again from its own text: the second reading must keep all of it.
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzFolder.h"
#include "fake-service/FakeAccountStore.h"
#include "fake-service/FakeService.h"
#include "platform/foundation/JSON.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto kept = fakeservice::FakeAccountStore::parse(text)) {
    auto again = fakeservice::FakeAccountStore::parse(platform::writeJSON(*kept));
    if (!again || *again != *kept) std::abort();
  }
  const auto folder = fuzz::home() / "DemoService";
  std::filesystem::remove_all(folder);
  fuzz::writeInput(folder / fakeservice::FakeAccountStore::kFileName, data, size);
  // One service for the run (made once: it compiles its routes); each input's records come over the last.
  static fakeservice::FakeService service;
  auto store = fakeservice::FakeAccountStore::keep(service, folder);
  (void)store;
  return 0;
}
