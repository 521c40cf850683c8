#pragma once
// The interface files of the lists, pickers, search display and overlays ("GenericOverlay",
// "GenericOverlayCell", "CollapsedPickerView", "KTDatePicker", "NoResultsViewController"), registered by
// name with the interface registry once, on first use.
namespace kestroval {

void registerListInterfaces();

}  // namespace kestroval
