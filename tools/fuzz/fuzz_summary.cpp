// summary.xml of a downloaded guide: any bytes give a summary or none (a document that does not parse), never a crash.
#include "FuzzFolder.h"
#include "data/GuideSummary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = fuzz::home() / "Documents" / "expo" / "summary.xml";
  fuzz::writeInput(file, data, size);
  // A document that does not parse gives no summary; one that does is read whole.
  (void)kestroval::GuideSummary::initByParsingURLString(file.string());
  return 0;
}
