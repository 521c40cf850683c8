/*
 * Registers a GET route that turns three numeric captures into a PNG path under one folder and
 * sends the file's bytes.
 */
#include "fake-service/FakeTileRoutes.h"

#include "fake-service/FakeServedFile.h"
#include "fake-service/FakeService.h"
#include "platform/foundation/SafePath.h"

namespace fakeservice {

void addTileRoutes(FakeService& service, const std::string& folder) {
  // The folder is captured by value because the handler runs after this call's reference may be
  // gone.
  service.addRoute("GET", "/tiles/([0-9]+)/([0-9]+)/([0-9]+)\\.png", [folder](const FakeRequest& request, FakeService&) {
    auto path = platform::joinUnder(folder, request.captures.at(0) + "/" + request.captures.at(1) + "/" + request.captures.at(2) + ".png");
    auto bytes = path ? readServedFile(*path) : std::nullopt;
    if (!bytes) return FakeReply::text("no such tile", 404);
    FakeReply reply = FakeReply::text(std::move(*bytes));
    reply.contentType = "image/png";
    return reply;
  });
}

}  // namespace fakeservice
