#pragma once
// The actions a scanned code's parsed result carries: one for a contact card, an e-mail, a text message,
// a telephone number, a place or a web address; none for plain text.
#include <memory>
#include <vector>

#include "platform/media/ParsedBarcode.h"

namespace kestroval {

class ResultAction;

class ScannedCodeActions {
 public:
  static std::vector<std::shared_ptr<ResultAction>> actionsForResult(const platform::ParsedBarcode& result);
};

}  // namespace kestroval
