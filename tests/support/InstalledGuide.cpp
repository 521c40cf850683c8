#include "support/InstalledGuide.h"

#include <fstream>

#include "platform/foundation/Sandbox.h"

namespace support {

void writeSummaryXML(const std::string& productId, int guideId, const std::string& name, const std::string& timeZone) {
  auto folder = platform::Sandbox::documents() / productId;
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "summary.xml") << "<guide id=\"" << guideId << "\"><name>" << name
                                         << "</name><productIdentifier>" << productId
                                         << "</productIdentifier><timeZone>" << timeZone
                                         << "</timeZone><startDate>2014-05-01T00:00:00</startDate></guide>\n";
}

GuideBuilder installedGuide(const std::string& productId, int guideId, const std::string& name,
                            const std::string& timeZone) {
  writeSummaryXML(productId, guideId, name, timeZone);
  auto builder = GuideBuilder::inDocuments(productId);
  builder.guide({.id = guideId, .productIdentifier = productId, .name = name, .timezone = timeZone});
  return builder;
}

}  // namespace support
