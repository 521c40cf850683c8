// summary.xml of a downloaded guide: any bytes give a summary (fields empty when unreadable), never a crash.
#include "FuzzFolder.h"
#include "data/GuideSummary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = fuzz::home() / "Documents" / "expo" / "summary.xml";
  fuzz::writeInput(file, data, size);
  auto summary = kestroval::GuideSummary::initByParsingURLString(file.string());
  if (!summary) __builtin_trap();
  return 0;
}
