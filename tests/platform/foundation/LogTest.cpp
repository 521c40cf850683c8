#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/foundation/LogFile.h"
#include "support/TempSandbox.h"

namespace {

TEST(LogTest, OneFormWithFileFunctionAndLine) {
  platform::Log::clear();
  int line = __LINE__ + 1;
  KT_LOG("hello");
  auto lines = platform::Log::breadcrumbs();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "<LogTest.cpp:TestBody:" + std::to_string(line) + "> hello");
}

}  // namespace

namespace {

TEST(LogTest, SecretsAreRedacted) {
  struct Case {
    std::string message;
    std::string logged;
  };
  const Case cases[] = {
      {"GET https://h/ua/v1/profile/?ktst=SECRET", "GET https://h/ua/v1/profile/?ktst=<redacted>"},
      {"https://h/p?a=1&ktst=SECRET&ts=5", "https://h/p?a=1&ktst=<redacted>&ts=5"},
      {"ktst=SECRET#frag", "ktst=<redacted>#frag"},
      {"two ?ktst=ONE and &ktst=TWO end", "two ?ktst=<redacted> and &ktst=<redacted> end"},
      {"\"https://h/?ktst=SECRET\" failed", "\"https://h/?ktst=<redacted>\" failed"},
      // Other names that merely end in the same letters are left alone.
      {"?xktst=visible", "?xktst=visible"},
      {"no token here", "no token here"},
      // The token in a reply or request body.
      {R"({"ktst":"SECRET","ts":5})", R"({"ktst":"<redacted>","ts":5})"},
      {R"({"ktst" : "SEC\"RET", "a": 1})", R"({"ktst" : "<redacted>", "a": 1})"},
      {R"({"ktst":12345,"a":1})", R"({"ktst":<redacted>,"a":1})"},
      // An address escaped inside another.
      {"next=https%3A%2F%2Fh%2F%3Fktst%3DSECRET%26ts%3D5", "next=https%3A%2F%2Fh%2F%3Fktst%3D<redacted>%26ts%3D5"},
      {"r=%3fktst%3dSECRET end", "r=%3fktst%3d<redacted> end"},
      // Authorization header values, as a header line or in JSON.
      {"Authorization: Bearer abc.def\nAccept: */*", "Authorization: <redacted>\nAccept: */*"},
      {R"(Authorization: OAuth oauth_token="t", oauth_signature="s")", "Authorization: <redacted>"},
      {R"({"authorization": "TOKEN", "accept": "x"})", R"({"authorization": "<redacted>", "accept": "x"})"},
      {"Authorization was cancelled by user", "Authorization was cancelled by user"},
      {"Authorization failed: timed out", "Authorization failed: timed out"},
      // Passwords, in a form, a query, JSON, JSON escaped inside a text and a header line.
      {"email=ada%40example.org&password=hunter2&remember=1", "email=ada%40example.org&password=<redacted>&remember=1"},
      {"POST /ua/v1/user/?new_password=hunter2", "POST /ua/v1/user/?new_password=<redacted>"},
      {R"({"email":"ada@example.org","password":"hunter2"})", R"({"email":"ada@example.org","password":"<redacted>"})"},
      {R"(body: "{"password":"hunter2","a":1}")", R"(body: "{"password":"<redacted>","a":1}")"},
      {R"(reply {"old_passwd": 12345, "a": 1})", R"(reply {"old_passwd": <redacted>, "a": 1})"},
      {"Password: hunter2", "Password: <redacted>"},
      // OAuth client and token secrets, access and refresh tokens.
      {"code=abc&client_secret=S3CR3T&redirect_uri=x", "code=<redacted>&client_secret=<redacted>&redirect_uri=x"},
      {R"(oauth_token="t1", oauth_token_secret="t2")", R"(oauth_token="<redacted>", oauth_token_secret="<redacted>")"},
      {R"({"access_token":"ya29.A","refresh_token":"1//R","token_type":"Bearer"})",
       R"({"access_token":"<redacted>","refresh_token":"<redacted>","token_type":"Bearer"})"},
      {"https://h/cb#access_token=ya29.A&expires_in=3600", "https://h/cb#access_token=<redacted>&expires_in=3600"},
      {"next=https%3A%2F%2Fh%2F%3Frefresh_token%3DR1%26a%3D1", "next=https%3A%2F%2Fh%2F%3Frefresh_token%3D<redacted>%26a%3D1"},
      {"X-Auth-Token: abc123\nAccept: */*", "X-Auth-Token: <redacted>\nAccept: */*"},
      // Cookies, sent and set.
      {"Cookie: sessionid=abc; csrftoken=def\nHost: h", "Cookie: <redacted>\nHost: h"},
      {"Set-Cookie: sid=abc; Path=/; HttpOnly", "Set-Cookie: <redacted>"},
      {R"({"cookie": "sid=abc"})", R"({"cookie": "<redacted>"})"},
      // Names in camel case, as other services' replies and settings spell them.
      {R"({"accessToken":"ya29.A","clientSecret":"S3","sessionToken":"T1","expiresIn":3600})",
       R"({"accessToken":"<redacted>","clientSecret":"<redacted>","sessionToken":"<redacted>","expiresIn":3600})"},
      {"?refreshToken=R1&userPassword=P1&q=x", "?refreshToken=<redacted>&userPassword=<redacted>&q=x"},
      // The sign-in's credentials, sent as JSON escaped inside a form.
      {"bundle=b&credentials=%7B%22email%22%3A%22ada%40example.org%22%2C%22password%22%3A%22hunter2%22%7D&provider=kestroval",
       "bundle=b&credentials=%7B%22email%22%3A%22ada%40example.org%22%2C%22password%22%3A%22<redacted>%22%7D&provider=kestroval"},
      {"credentials=%7B%22access_token%22%3A%20%22ya29.A%22%7D", "credentials=%7B%22access_token%22%3A%20%22<redacted>%22%7D"},
      {"credentials=%7B%22pin%22%3A1%2C%22passwd%22%3A12345%7D", "credentials=%7B%22pin%22%3A1%2C%22passwd%22%3A<redacted>%7D"},
      // An address's own user and password, also escaped inside another.
      {"GET https://ada:hunter2@h.example.org/p?q=1", "GET https://ada:<redacted>@h.example.org/p?q=1"},
      {"next=https%3A%2F%2Fada%3Ahunter2%40h.example.org%2Fp", "next=https%3A%2F%2Fada%3A<redacted>%40h.example.org%2Fp"},
      {"ftp://ada@h.example.org:21/x and https://h.example.org:8443/a@b", "ftp://ada@h.example.org:21/x and https://h.example.org:8443/a@b"},
      // Keys of web interfaces and request signatures.
      {"https://h/v1/tiles?api_key=K1&z=3", "https://h/v1/tiles?api_key=<redacted>&z=3"},
      {"X-Api-Key: K2\nAccept: */*", "X-Api-Key: <redacted>\nAccept: */*"},
      {R"({"apiKey": "K3"})", R"({"apiKey": "<redacted>"})"},
      {R"(OAuth oauth_consumer_key="c", oauth_signature="s%3D")", R"(OAuth oauth_consumer_key="c", oauth_signature="<redacted>")"},
      // An OAuth authorization code, on the way back and on the way to the token endpoint.
      {"https://h/cb?code=4%2F0Ab&state=xyz", "https://h/cb?code=<redacted>&state=xyz"},
      {"grant_type=authorization_code&code=C1&client_id=i", "grant_type=authorization_code&code=<redacted>&client_id=i"},
      {"next=https%3A%2F%2Fh%2Fcb%3Fcode%3DC2%26state%3Ds", "next=https%3A%2F%2Fh%2Fcb%3Fcode%3D<redacted>%26state%3Ds"},
      // Words that only look like them stay.
      {"status code: 404, errorCode=7, barcode=12345", "status code: 404, errorCode=7, barcode=12345"},
      {"the token expired at 10:30 on https://h.example.org:8443/", "the token expired at 10:30 on https://h.example.org:8443/"},
      {"the passwords did not match", "the passwords did not match"},
      {"?xpassword=visible&tokens=3", "?xpassword=visible&tokens=3"},
  };
  for (const auto& c : cases) {
    platform::Log::clear();
    KT_LOG(c.message);
    auto lines = platform::Log::breadcrumbs();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(lines[0].find("> ") + 2), c.logged) << c.message;
  }
}

}  // namespace

namespace {

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The log the executable leaves in its home: the same redacted lines as the breadcrumbs, readable by the
// user alone, and never more than twice its bound on disk however long the application runs.
TEST(LogTest, TheFileHoldsTheRedactedLinesWithinItsBound) {
  namespace fs = std::filesystem;
  support::TempSandbox sandbox;
  const fs::path file = sandbox.home() / "Library" / "Logs" / "kestroval.log";
  const std::size_t bound = 400;
  ASSERT_TRUE(platform::LogFile::setFile(file, bound));
  KT_LOG("GET https://h/ua/v1/profile/?ktst=SECRET");
  EXPECT_NE(fileText(file).find("?ktst=<redacted>"), std::string::npos);
  EXPECT_EQ(fileText(file).find("SECRET"), std::string::npos);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0600));
  EXPECT_EQ(fs::status(file.parent_path()).permissions() & fs::perms::all, fs::perms(0700));

  for (int i = 0; i < 200; ++i) KT_LOG("line " + std::to_string(i));
  KT_LOG(std::string(5000, 'x'));  // longer than the whole bound
  KT_LOG("the last line");
  fs::path older = file;
  older += ".1";
  EXPECT_LE(fs::file_size(file), bound);
  EXPECT_LE(fs::file_size(older), bound);
  EXPECT_NE(fileText(file).find("the last line\n"), std::string::npos);
  EXPECT_EQ(fs::status(older).permissions() & fs::perms::all, fs::perms(0600));

  // A later run appends to what the earlier one left.
  const auto before = fs::file_size(file);
  ASSERT_TRUE(platform::LogFile::setFile(file, bound));
  KT_LOG("next run");
  EXPECT_GT(fs::file_size(file), before);
  ASSERT_TRUE(platform::LogFile::setFile({}, 0));
  KT_LOG("not in the file");
  EXPECT_EQ(fileText(file).find("not in the file"), std::string::npos);
}

}  // namespace

namespace {

// A symbolic link placed at the log's name (to a file of the user's) is never followed: nothing is
// appended to its target and the target's mode stays; the lines stay in the breadcrumbs.
TEST(LogTest, ALinkAtTheLogsPlaceIsRefused) {
  namespace fs = std::filesystem;
  support::TempSandbox sandbox;
  const fs::path folder = sandbox.home() / "Library" / "Logs";
  fs::create_directories(folder);
  const fs::path target = sandbox.home() / "Documents" / "mine.txt";
  fs::create_directories(target.parent_path());
  std::ofstream(target) << "mine";
  fs::permissions(target, fs::perms(0644));
  const fs::path file = folder / "kestroval.log";
  fs::create_symlink(target, file);

  EXPECT_FALSE(platform::LogFile::setFile(file, 4096));
  platform::Log::clear();
  KT_LOG("a line for the log");
  EXPECT_EQ(fileText(target), "mine");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0644));
  EXPECT_EQ(platform::Log::breadcrumbs().size(), 1u);

  // The link is not followed when the full log moves aside either: a plain log whose older copy's name
  // is a link replaces the link, not the file it names.
  fs::remove(file);
  ASSERT_TRUE(platform::LogFile::setFile(file, 200));
  fs::path older = file;
  older += ".1";
  fs::create_symlink(target, older);
  for (int i = 0; i < 20; ++i) KT_LOG("line " + std::to_string(i));
  EXPECT_EQ(fileText(target), "mine");
  EXPECT_FALSE(fs::is_symlink(older));
  ASSERT_TRUE(platform::LogFile::setFile({}, 0));
}

// A hard link at the log's name (a second name of a file of the user's) and the log's folder as a link to
// a folder elsewhere are refused too: nothing is written to the file or the folder outside, and neither
// has its mode changed.
TEST(LogTest, AHardLinkAtTheLogsPlaceOrALinkAtItsFolderIsRefused) {
  namespace fs = std::filesystem;
  enum class Place { HardLinkAtTheFile, LinkAtTheFolder };
  for (Place place : {Place::HardLinkAtTheFile, Place::LinkAtTheFolder}) {
    SCOPED_TRACE(place == Place::HardLinkAtTheFile ? "a hard link at the file" : "a link at the folder");
    support::TempSandbox sandbox;
    const fs::path outside = sandbox.home() / "Documents" / "elsewhere";
    fs::create_directories(outside);
    fs::permissions(outside, fs::perms(0755));
    const fs::path target = outside / "kestroval.log";
    std::ofstream(target) << "mine";
    fs::permissions(target, fs::perms(0644));
    const fs::path folder = sandbox.home() / "Library" / "Logs";
    fs::create_directories(folder.parent_path());
    if (place == Place::HardLinkAtTheFile) {
      fs::create_directories(folder);
      fs::create_hard_link(target, folder / "kestroval.log");
    } else {
      fs::create_directory_symlink(outside, folder);
    }

    EXPECT_FALSE(platform::LogFile::setFile(folder / "kestroval.log", 4096));
    platform::Log::clear();
    KT_LOG("a line for the log");
    EXPECT_EQ(fileText(target), "mine");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0644));
    EXPECT_EQ(fs::status(outside).permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    EXPECT_EQ(platform::Log::breadcrumbs().size(), 1u);
    ASSERT_TRUE(platform::LogFile::setFile({}, 0));
  }
}

}  // namespace
