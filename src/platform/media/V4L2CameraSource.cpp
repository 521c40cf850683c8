/*
 * Reads RGB frames from a V4L2 device through libv4l2. open() checks the device, settles the
 * format and looks for a torch; nextFrame() then waits briefly and reads one frame, and recycle()
 * takes a used frame's memory back for the next. Once a wait or read shows that the device has
 * gone, lost_ makes nextFrame() return nothing at once until a later open() succeeds.
 */
#include "platform/media/V4L2CameraSource.h"

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

std::string describeOpenProblem(const std::string& device, int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO: return "There is no camera at " + device;
    case EBUSY: return "The camera " + device + " is busy: another program is using it";
    case EACCES:
    case EPERM: return "The camera " + device + " may not be opened by this user";
    case ENOTTY:
    case EINVAL: return device + " is not a camera";
    default: return "The camera " + device + " could not be opened: " + std::strerror(error);
  }
}

// Repeats a call that a signal interrupted, so callers see only real results and failures.
int xioctl(int fd, unsigned long request, void* arg) {
  int r;
  do r = v4l2_ioctl(fd, request, arg);
  while (r == -1 && errno == EINTR);
  return r;
}

}  // namespace

V4L2CameraSource::V4L2CameraSource(std::string devicePath, int width, int height)
    : devicePath_(std::move(devicePath)), width_(width), height_(height) {}

V4L2CameraSource::~V4L2CameraSource() { close(); }

std::string V4L2CameraSource::openProblem(const std::string& devicePath, int error) {
  return describeOpenProblem(devicePath, error);
}

bool V4L2CameraSource::deviceIsGone(short pollEvents, int readError) {
  // An unplugged device wakes every wait at once with an error or a hang-up, and fails every read.
  if (pollEvents & (POLLERR | POLLHUP | POLLNVAL)) return true;
  // EAGAIN, and the 0 that stands for no failed read, reach the default: a non-blocking read that
  // finds no data is not a loss.
  switch (readError) {
    case ENODEV:
    case ENXIO:
    case EIO:
    case EBADF:
    case ENOENT: return true;
    default: return false;
  }
}

std::vector<std::string> V4L2CameraSource::devicePaths() {
  std::vector<std::string> paths;
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/dev", ec), end; !ec && it != end; it.increment(ec)) {
    auto name = it->path().filename().string();
    if (name.rfind("video", 0) == 0) paths.push_back(it->path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

bool V4L2CameraSource::open(std::string* error) {
  // Lets open() serve as a reopen without leaking the old descriptor, and leaves fd_ at -1 on each
  // failure path below.
  close();
  // Non-blocking, so a read cannot hang the caller; the waiting is left to poll() in nextFrame().
  int fd = v4l2_open(devicePath_.c_str(), O_RDWR | O_NONBLOCK);
  if (fd < 0) {
    if (error) *error = describeOpenProblem(devicePath_, errno);
    return false;
  }
  v4l2_capability capability{};
  if (xioctl(fd, VIDIOC_QUERYCAP, &capability) == -1 || !(capability.capabilities & V4L2_CAP_VIDEO_CAPTURE)) {
    if (error) *error = devicePath_ + " is not a camera";
    v4l2_close(fd);
    return false;
  }
  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  format.fmt.pix.width = static_cast<uint32_t>(width_);
  format.fmt.pix.height = static_cast<uint32_t>(height_);
  format.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
  format.fmt.pix.field = V4L2_FIELD_ANY;
  // The driver may accept the call and still substitute another pixel format, so the returned one
  // is checked too.
  if (xioctl(fd, VIDIOC_S_FMT, &format) == -1 || format.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24) {
    if (error) *error = errno == EBUSY ? describeOpenProblem(devicePath_, EBUSY) : devicePath_ + " gives no RGB frames";
    v4l2_close(fd);
    return false;
  }
  // The driver may have picked another size, say 640 by 480 for 1280 by 720. nextFrame() sizes its
  // buffer from these values, and a later open() asks for them.
  width_ = static_cast<int>(format.fmt.pix.width);
  height_ = static_cast<int>(format.fmt.pix.height);
  fd_ = fd;
  lost_ = false;
  v4l2_queryctrl control{};
  control.id = V4L2_CID_FLASH_LED_MODE;
  torchControl_ = xioctl(fd_, VIDIOC_QUERYCTRL, &control) == 0 && !(control.flags & V4L2_CTRL_FLAG_DISABLED)
                      ? V4L2_CID_FLASH_LED_MODE
                      : 0;
  torchOn_ = false;
  return true;
}

void V4L2CameraSource::close() {
  if (fd_ < 0) return;
  // Must come before the device is closed, because setTorch() needs the open descriptor.
  if (torchOn_) setTorch(false);
  v4l2_close(fd_);
  fd_ = -1;
  torchControl_ = 0;
}

std::optional<CameraFrame> V4L2CameraSource::nextFrame() {
  if (fd_ < 0 || lost_) return std::nullopt;
  pollfd waiting{fd_, POLLIN, 0};
  // Waits at most 200 ms, so the caller regains control even when no frame comes. A timeout or a
  // failed wait does not mark the device lost.
  if (poll(&waiting, 1, 200) <= 0) return std::nullopt;
  if (deviceIsGone(waiting.revents, 0)) {
    lost_ = true;
    return std::nullopt;
  }
  CameraFrame frame;
  frame.width = width_;
  frame.height = height_;
  frame.rgb = std::move(spare_);
  spare_.clear();
  // 1280 by 720 needs 2,764,800 bytes; a recycled buffer of that size is used again without a new
  // allocation.
  frame.rgb.resize(static_cast<size_t>(width_) * height_ * 3);
  auto got = v4l2_read(fd_, frame.rgb.data(), frame.rgb.size());
  // A short read is not a whole frame; its buffer goes back to spare_ for the next attempt.
  if (got < static_cast<ssize_t>(frame.rgb.size())) {
    if (got < 0 && deviceIsGone(0, errno)) lost_ = true;
    spare_ = std::move(frame.rgb);
    return std::nullopt;
  }
  return frame;
}

void V4L2CameraSource::recycle(CameraFrame frame) {
  // Keeps the larger of the two buffers; the other is freed.
  if (frame.rgb.capacity() > spare_.capacity()) spare_ = std::move(frame.rgb);
}

void V4L2CameraSource::setTorch(bool on) {
  if (fd_ < 0 || !torchControl_) return;
  v4l2_control control{};
  control.id = torchControl_;
  control.value = on ? V4L2_FLASH_LED_MODE_TORCH : V4L2_FLASH_LED_MODE_NONE;
  // Changes only when the device accepted the setting, so torch() reports the last state that took
  // effect.
  if (xioctl(fd_, VIDIOC_S_CTRL, &control) == 0) torchOn_ = on;
}

}  // namespace platform
