// Builds a prepared database from its SQL text and stores it, alone, in a zip archive:
//   seed-appdb <schema.sql> <database file name in the archive> <output.zip>
// The same SQL gives the same archive byte for byte (fixed page size, no journal left, fixed entry time),
// so the resources can be rebuilt and compared.
#include <sqlite3.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

bool readFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

bool buildDatabase(const std::filesystem::path& path, const std::string& sql) {
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
  char* error = nullptr;
  const std::string script = "PRAGMA page_size = 4096; PRAGMA journal_mode = DELETE; BEGIN; " + sql + " COMMIT; VACUUM;";
  const int rc = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) std::cerr << "seed-appdb: " << (error ? error : "sqlite error") << "\n";
  sqlite3_free(error);
  sqlite3_close(db);
  return rc == SQLITE_OK;
}

bool writeZip(const std::filesystem::path& zipPath, const std::string& entryName, const std::string& contents) {
  std::filesystem::remove(zipPath);
  zipFile zip = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  zip_fileinfo info{};
  info.tmz_date = tm_zip{0, 0, 12, 1, 0, 2024};
  bool ok = zipOpenNewFileInZip64(zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_BEST_COMPRESSION, 0) == ZIP_OK &&
            zipWriteInFileInZip(zip, contents.data(), static_cast<unsigned>(contents.size())) == ZIP_OK &&
            zipCloseFileInZip(zip) == ZIP_OK;
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: seed-appdb <schema.sql> <entry name> <output.zip>\n";
    return 2;
  }
  std::string sql;
  if (!readFile(argv[1], sql)) {
    std::cerr << "seed-appdb: cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::filesystem::path output = argv[3];
  const std::filesystem::path database = output.string() + ".db.tmp";
  std::string contents;
  const bool ok = buildDatabase(database, sql) && readFile(database, contents) && writeZip(output, argv[2], contents);
  std::filesystem::remove(database);
  if (!ok) std::cerr << "seed-appdb: cannot build " << output << "\n";
  return ok ? 0 : 1;
}
