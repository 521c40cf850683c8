#pragma once
// The one way a guide picked in the catalog or unlocked by a code is downloaded: the duplicate check comes
// first, so the same bundle is never fetched twice into one temporary file.
#include <memory>

namespace kestroval {

class CallBackURLProtocol;
class GuideSummary;

// Starts the guide's bundle download (telling callBack when it succeeds, when given) and lists the guide.
// False, and nothing started or listed, when the same guide is already downloading or its product
// identifier is not a safe folder name.
bool startCatalogDownload(const std::shared_ptr<GuideSummary>& summary,
                          const std::shared_ptr<CallBackURLProtocol>& callBack = nullptr);

}  // namespace kestroval
