#pragma once
// Connects the catalog to the router: its redeem links and its downloads of guides that are not installed.
namespace kestroval {

void installCatalog();

}  // namespace kestroval
