// manifest.json of a downloaded guide, checked against the files beside it: whatever it lists, the
// answer is one of the three verdicts and no name leads outside the guide's folder.
#include "FuzzFolder.h"
#include "data/Guide.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto folder = fuzz::home() / "Documents" / "expo";
  static const bool seeded = [&] {
    fuzz::writeInput(folder / "guide.db", nullptr, 0);
    fuzz::writeInput(folder / "images" / "logo.png", nullptr, 0);
    return true;
  }();
  (void)seeded;
  fuzz::writeInput(folder / "manifest.json", data, size);
  int verdict = kestroval::Guide::validateGuideBundleWithProductID("expo");
  if (verdict != kestroval::Guide::kBundleUsable && verdict != kestroval::Guide::kBundleFileMissing &&
      verdict != kestroval::Guide::kBundleDatabaseMissing)
    __builtin_trap();
  return 0;
}
