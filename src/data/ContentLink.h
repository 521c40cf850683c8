#pragma once
// The application link of a content record: "kestroval://guide/<current guide id>/<module>/?id=<record id>".
#include <string>
#include <string_view>

namespace kestroval {

std::string contentLink(std::string_view module, int recordId);

}  // namespace kestroval
