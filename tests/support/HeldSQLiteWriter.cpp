#include "support/HeldSQLiteWriter.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace support {

struct HeldSQLiteWriter::State {
  std::filesystem::path file;
  std::thread writer;
  std::mutex mutex;
  std::condition_variable changed;
  int heldAfterWrite = 0;
  int writes = 0;
  bool held = false;
  bool released = false;
  bool finished = false;
  bool succeeded = false;
  bool armed = false;
  bool releasedByReader = false;

  void release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
};

namespace {

// Read by every connection of the process, on whatever thread it runs.
std::atomic<HeldSQLiteWriter::State*> active{nullptr};
thread_local bool onWriterThread = false;

// The system's file, kept right behind ours.
struct LayerFile {
  sqlite3_file base;
  bool writers;   // opened by the held writer's connection
  bool watched;   // the held file itself (not a journal, not another database)
  bool readOnly;  // opened by a read-only connection
  sqlite3_file* system() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

LayerFile* layerFile(sqlite3_file* file) { return reinterpret_cast<LayerFile*>(file); }
sqlite3_file* systemFile(sqlite3_file* file) { return layerFile(file)->system(); }

int layerClose(sqlite3_file* file) {
  auto* ours = layerFile(file);
  return ours->system()->pMethods->xClose(ours->system());
}

int layerWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  auto* ours = layerFile(file);
  const int rc = ours->system()->pMethods->xWrite(ours->system(), data, amount, offset);
  auto* state = active.load();
  if (state && ours->writers && ours->watched) {
    std::unique_lock lock(state->mutex);
    if (!state->released && ++state->writes == state->heldAfterWrite) {
      state->held = true;
      state->changed.notify_all();
      if (!state->changed.wait_for(lock, std::chrono::seconds(HeldSQLiteWriter::kLongestHoldSeconds),
                                   [&] { return state->released; })) {
        state->released = true;
      }
    }
  }
  return rc;
}

int layerRead(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
  return systemFile(f)->pMethods->xRead(systemFile(f), data, amount, offset);
}
int layerTruncate(sqlite3_file* f, sqlite3_int64 size) { return systemFile(f)->pMethods->xTruncate(systemFile(f), size); }
int layerSync(sqlite3_file* f, int flags) { return systemFile(f)->pMethods->xSync(systemFile(f), flags); }
int layerFileSize(sqlite3_file* f, sqlite3_int64* size) { return systemFile(f)->pMethods->xFileSize(systemFile(f), size); }
int layerLock(sqlite3_file* f, int level) {
  const int rc = systemFile(f)->pMethods->xLock(systemFile(f), level);
  auto* ours = layerFile(f);
  auto* state = active.load();
  if (rc == SQLITE_BUSY && level == SQLITE_LOCK_SHARED && state && ours->watched && !ours->writers && ours->readOnly) {
    std::lock_guard lock(state->mutex);
    if (state->armed && state->held && !state->released) {
      state->armed = false;
      state->releasedByReader = true;
      state->released = true;
      state->changed.notify_all();
    }
  }
  return rc;
}
int layerUnlock(sqlite3_file* f, int level) { return systemFile(f)->pMethods->xUnlock(systemFile(f), level); }
int layerCheckReservedLock(sqlite3_file* f, int* out) {
  return systemFile(f)->pMethods->xCheckReservedLock(systemFile(f), out);
}
int layerFileControl(sqlite3_file* f, int op, void* arg) {
  return systemFile(f)->pMethods->xFileControl(systemFile(f), op, arg);
}
int layerSectorSize(sqlite3_file* f) { return systemFile(f)->pMethods->xSectorSize(systemFile(f)); }
int layerDeviceCharacteristics(sqlite3_file* f) {
  return systemFile(f)->pMethods->xDeviceCharacteristics(systemFile(f));
}
int layerShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return systemFile(f)->pMethods->xShmMap(systemFile(f), region, size, extend, out);
}
int layerShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return systemFile(f)->pMethods->xShmLock(systemFile(f), offset, n, flags);
}
void layerShmBarrier(sqlite3_file* f) { systemFile(f)->pMethods->xShmBarrier(systemFile(f)); }
int layerShmUnmap(sqlite3_file* f, int deleteFlag) { return systemFile(f)->pMethods->xShmUnmap(systemFile(f), deleteFlag); }
int layerFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return systemFile(f)->pMethods->xFetch(systemFile(f), offset, amount, out);
}
int layerUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
  return systemFile(f)->pMethods->xUnfetch(systemFile(f), offset, page);
}

// Version 2: no memory-mapped reads, so that every page the writer puts in the file passes through xWrite.
const sqlite3_io_methods kLayerMethods = {
    2,
    layerClose,
    layerRead,
    layerWrite,
    layerTruncate,
    layerSync,
    layerFileSize,
    layerLock,
    layerUnlock,
    layerCheckReservedLock,
    layerFileControl,
    layerSectorSize,
    layerDeviceCharacteristics,
    layerShmMap,
    layerShmLock,
    layerShmBarrier,
    layerShmUnmap,
    layerFetch,
    layerUnfetch,
};

// The system's layer, and ours over it. Both outlive every holder: a connection opened through ours while a
// holder lived may still open its journal through it afterwards.
sqlite3_vfs* systemLayer = nullptr;
sqlite3_vfs passingLayer{};

int layerOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* ours = layerFile(file);
  std::memset(ours, 0, sizeof(LayerFile));
  const int rc = systemLayer->xOpen(systemLayer, name, ours->system(), flags, outFlags);
  if (ours->system()->pMethods == nullptr) return rc;
  ours->base.pMethods = &kLayerMethods;
  ours->writers = onWriterThread;
  ours->readOnly = (flags & SQLITE_OPEN_READONLY) != 0;
  std::error_code ec;
  auto* state = active.load();
  ours->watched = state && (flags & SQLITE_OPEN_MAIN_DB) && name &&
                  std::filesystem::equivalent(std::filesystem::path(name), state->file, ec);
  return rc;
}

int layerDelete(sqlite3_vfs*, const char* name, int syncDir) { return systemLayer->xDelete(systemLayer, name, syncDir); }
int layerAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return systemLayer->xAccess(systemLayer, name, flags, out);
}
int layerFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return systemLayer->xFullPathname(systemLayer, name, size, out);
}

}  // namespace

HeldSQLiteWriter::HeldSQLiteWriter(std::filesystem::path file) : state_(std::make_unique<State>()) {
  sqlite3_initialize();
  state_->file = std::move(file);
  if (!systemLayer) {
    systemLayer = sqlite3_vfs_find(nullptr);
    // Everything but opening a file, deleting, asking and naming one is the system's own.
    passingLayer = *systemLayer;
    passingLayer.iVersion = 1;
    passingLayer.szOsFile = static_cast<int>(sizeof(LayerFile)) + systemLayer->szOsFile;
    passingLayer.zName = "held-writer";
    passingLayer.pAppData = nullptr;
    passingLayer.xOpen = layerOpen;
    passingLayer.xDelete = layerDelete;
    passingLayer.xAccess = layerAccess;
    passingLayer.xFullPathname = layerFullPathname;
  }
  active = state_.get();
  sqlite3_vfs_register(&passingLayer, 1);
}

HeldSQLiteWriter::~HeldSQLiteWriter() {
  if (state_->writer.joinable()) releaseAndFinish();
  active = nullptr;
  sqlite3_vfs_register(systemLayer, 1);
}

bool HeldSQLiteWriter::startAndHold(std::string statements, int heldAfterWrite) {
  state_->heldAfterWrite = heldAfterWrite;
  state_->writer = std::thread([state = state_.get(), statements = std::move(statements)] {
    onWriterThread = true;
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(state->file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) sqlite3_busy_timeout(db, 60000);
    ok = ok && sqlite3_exec(db, statements.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(db);
    std::lock_guard lock(state->mutex);
    state->succeeded = ok;
    state->finished = true;
    state->changed.notify_all();
  });
  std::unique_lock lock(state_->mutex);
  state_->changed.wait(lock, [&] { return state_->held || state_->finished; });
  return state_->held;
}

void HeldSQLiteWriter::releaseWhenAReaderWaitsForItsLock() {
  std::lock_guard lock(state_->mutex);
  state_->armed = true;
}

bool HeldSQLiteWriter::releaseAndFinish() {
  state_->release();
  if (state_->writer.joinable()) state_->writer.join();
  std::lock_guard lock(state_->mutex);
  return state_->succeeded;
}

bool HeldSQLiteWriter::releasedByAReaderWaitingForItsLock() const {
  std::lock_guard lock(state_->mutex);
  return state_->releasedByReader;
}

}  // namespace support
