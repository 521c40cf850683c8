#pragma once
// minizip opens an archive by its name unless it is given functions of its own to reach the file; a name
// can be swapped for another file (or a link) between the moment the file was written and the moment it
// is opened. These open an archive over a descriptor the caller already holds instead: the archive works
// on a duplicate of it from the file's first byte, closes that duplicate with itself, and leaves the
// caller's descriptor, and its offset, as they were.
namespace platform {

class ZipDescriptor {
 public:
  // An unzFile reading the archive in descriptor, or null when it is no readable zip archive.
  static void* openForReading(int descriptor);
  // A zipFile writing a new archive into descriptor (an empty file open for writing), or null.
  static void* openForWriting(int descriptor);
};

}  // namespace platform
