#pragma once
// The interface files of the shared controls ("KTSwitch", "KTActivityIndicatorView", "ObjectLinkCell"),
// registered by name with the interface registry once, on first use.
namespace kestroval {

void registerSharedInterfaces();

}  // namespace kestroval
