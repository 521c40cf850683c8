#pragma once
// Keeps a picture a test drew for a person to look at: written under the folder named by
// KESTROVAL_KEEP_SNAPSHOTS when that variable is set, nowhere otherwise.
#include <string>

namespace platform {
class Image;
}

namespace support {

void keepSnapshot(const platform::Image& image, const std::string& fileName);

}  // namespace support
