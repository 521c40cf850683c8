#pragma once
// Registers the screens of the photo albums (the grid, the viewer and the upload).
namespace kestroval {

void installPhotos();

}  // namespace kestroval
