#pragma once
// The guide catalog and the guides' files: the catalog listing ("categories/", "categories/<id>/"), its
// search ("search/?q=", narrowed to a category by "catid"), the redeem of a private guide's code
// ("redeem/?code="), one guide's catalog entry ("guides/<product identifier or id>/"), a guide's
// whole bundle ("guides/<product identifier>/bundle/"), its current version and manifest
// ("guides/<product identifier>/version/", "guides/<product identifier>/bundle/manifest.json") and single
// guide files under the media base ("media/service/<product identifier>/<file>"). A category listing
// narrowed by "filter" keeps the guides whose row lists that filter in "filterTags" ("All" keeps every
// guide). Tests and the demo add the guides the service offers.
#include <string>
#include <vector>

#include "fake-service/FakeService.h"

namespace fakeservice {

void installGuideRoutes(FakeService& service);

// A guide of the catalog: its catalog row ("type" "guide" is added; "productIdentifier" required), the
// zip file served as its bundle, and the folder whose files the media base serves (may be empty).
void addCatalogGuide(FakeService& service, platform::Value row, const std::string& bundlePath,
                     const std::string& mediaFolder = "");
// A private guide: left out of the listings and the search, its catalog entry reads {"private": true},
// and "redeem/?code=<code>" answers its summary XML (any other code answers {"error": text}). Its bundle
// is served as any other's.
void addPrivateCatalogGuide(FakeService& service, platform::Value row, const std::string& bundlePath,
                            const std::string& code, const std::string& summaryXml);
// A category of the catalog's root listing ("type" "category" is added; "id" required), listing the
// guides with these product identifiers.
void addCatalogCategory(FakeService& service, platform::Value row, const std::vector<std::string>& productIds);

// Every guide and category of a catalog.json written with the demo guides (paths relative to folder).
// False when the file is missing or not such a catalog.
bool addCatalogFromFolder(FakeService& service, const std::string& folder);
// The same from the catalog itself, whose files are (or will be) in folder. False when it is not a catalog.
bool addCatalog(FakeService& service, platform::Value catalog, const std::string& folder);

// What "guides/<product identifier>/version/" answers beside the versions of the manifest.json in the
// guide's media folder: "message", "mandatory", or versions that override the manifest's.
void setGuideVersionReply(FakeService& service, const std::string& productId, platform::Value fields);

}  // namespace fakeservice
