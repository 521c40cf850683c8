#include "platform/foundation/ZipDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>
#include <zip.h>

#include <cerrno>
#include <cstdint>

namespace platform {

namespace {

// What one open archive reads or writes through: its own descriptor and its own offset (pread and
// pwrite never move the offset the descriptor shares with the caller's).
struct DescriptorStream {
  int fd = -1;
  ZPOS64_T offset = 0;
  int error = 0;
};

voidpf openDuplicate(voidpf opaque, const void*, int) {
  int fd = ::fcntl(static_cast<int>(reinterpret_cast<std::intptr_t>(opaque)), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  return new DescriptorStream{fd, 0, 0};
}

uLong readStream(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* s = static_cast<DescriptorStream*>(stream);
  uLong done = 0;
  while (done < size) {
    ssize_t n = ::pread(s->fd, static_cast<char*>(buffer) + done, size - done, static_cast<off_t>(s->offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) s->error = errno;
    if (n <= 0) break;
    done += uLong(n);
    s->offset += ZPOS64_T(n);
  }
  return done;
}

uLong writeStream(voidpf, voidpf stream, const void* buffer, uLong size) {
  auto* s = static_cast<DescriptorStream*>(stream);
  uLong done = 0;
  while (done < size) {
    ssize_t n = ::pwrite(s->fd, static_cast<const char*>(buffer) + done, size - done, static_cast<off_t>(s->offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      s->error = n < 0 ? errno : EIO;
      break;
    }
    done += uLong(n);
    s->offset += ZPOS64_T(n);
  }
  return done;
}

ZPOS64_T tellStream(voidpf, voidpf stream) { return static_cast<DescriptorStream*>(stream)->offset; }

long seekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* s = static_cast<DescriptorStream*>(stream);
  ZPOS64_T base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
    base = s->offset;
  } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
    struct stat info {};
    if (::fstat(s->fd, &info) != 0) return -1;
    base = ZPOS64_T(info.st_size);
  } else if (origin != ZLIB_FILEFUNC_SEEK_SET) {
    return -1;
  }
  s->offset = base + offset;
  return 0;
}

int closeStream(voidpf, voidpf stream) {
  auto* s = static_cast<DescriptorStream*>(stream);
  int closed = ::close(s->fd);
  delete s;
  return closed;
}

int streamError(voidpf, voidpf stream) { return static_cast<DescriptorStream*>(stream)->error; }

zlib_filefunc64_def functionsOver(int descriptor) {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = openDuplicate;
  functions.zread_file = readStream;
  functions.zwrite_file = writeStream;
  functions.ztell64_file = tellStream;
  functions.zseek64_file = seekStream;
  functions.zclose_file = closeStream;
  functions.zerror_file = streamError;
  functions.opaque = reinterpret_cast<voidpf>(static_cast<std::intptr_t>(descriptor));
  return functions;
}

// minizip passes the name only to the open function, which ignores it; it must not be null.
constexpr const char* kNoName = "(descriptor)";

}  // namespace

void* ZipDescriptor::openForReading(int descriptor) {
  if (descriptor < 0) return nullptr;
  zlib_filefunc64_def functions = functionsOver(descriptor);
  return unzOpen2_64(kNoName, &functions);
}

void* ZipDescriptor::openForWriting(int descriptor) {
  if (descriptor < 0) return nullptr;
  zlib_filefunc64_def functions = functionsOver(descriptor);
  return zipOpen2_64(kNoName, APPEND_STATUS_CREATE, nullptr, &functions);
}

}  // namespace platform
