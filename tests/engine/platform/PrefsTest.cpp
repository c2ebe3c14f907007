#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "tests/engine/TempDir.h"

using engine::Log;
using engine::LogLevel;
using engine::Prefs;
namespace fs = std::filesystem;

namespace {

struct PrefsTest : ::testing::Test {
  TempDir dir;
  std::vector<std::string> warnings;
  void SetUp() override {
    Prefs::ResetForTests();
    Log::SetListenerForTests([this](LogLevel level, std::string_view m) {
      if (level != LogLevel::Info) warnings.emplace_back(m);
    });
  }
  void TearDown() override {
    Prefs::ResetForTests();
    Log::SetListenerForTests(nullptr);
  }
  std::vector<fs::path> CorruptCopies() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir.path))
      if (e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0)
        out.push_back(e.path());
    return out;
  }
};

}  // namespace

TEST_F(PrefsTest, ValuesSurviveSaveAndReopen) {
  Prefs::Open(dir.path);
  EXPECT_FALSE(Prefs::HasKey("D"));
  EXPECT_EQ(Prefs::GetString("D"), std::nullopt);
  Prefs::SetString("D", "eJzLSM3JyQcABiwCFQ==");
  Prefs::SetString("名前", "ジュエル\n\"quoted\"");
  Prefs::SetString("gone", "x");
  Prefs::DeleteKey("gone");
  ASSERT_TRUE(Prefs::Save());
  EXPECT_FALSE(fs::exists(dir.path / "prefs.json.tmp"));

  Prefs::ResetForTests();
  EXPECT_FALSE(Prefs::HasKey("D"));
  Prefs::Open(dir.path);
  EXPECT_EQ(Prefs::GetString("D"), "eJzLSM3JyQcABiwCFQ==");
  EXPECT_EQ(Prefs::GetString("名前"), "ジュエル\n\"quoted\"");
  EXPECT_FALSE(Prefs::HasKey("gone"));
  EXPECT_TRUE(warnings.empty());
}

// A crash after the temporary file is written but before it replaces the store must leave the
// previous store whole; the unfinished temporary file is discarded at the next start.
TEST_F(PrefsTest, KillBetweenWriteAndRenameKeepsThePreviousStore) {
  Prefs::Open(dir.path);
  Prefs::SetString("D", "old");
  ASSERT_TRUE(Prefs::Save());

  Prefs::SetString("D", "new");
  Prefs::SetRenameForTests([](const char*, const char*) {
    errno = EIO;
    return -1;
  });
  EXPECT_FALSE(Prefs::Save());
  ASSERT_FALSE(warnings.empty());
  EXPECT_NE(warnings.back().find("rename"), std::string::npos) << warnings.back();
  EXPECT_EQ(Prefs::GetString("D"), "new");  // memory keeps the unsaved value

  // What a killed process leaves behind: the full temporary file beside the old store.
  dir.Write("prefs.json.tmp", "{\"D\": \"new\"}");
  Prefs::ResetForTests();
  Prefs::Open(dir.path);
  EXPECT_EQ(Prefs::GetString("D"), "old");
  EXPECT_FALSE(fs::exists(dir.path / "prefs.json.tmp"));
  EXPECT_TRUE(CorruptCopies().empty());
}

TEST_F(PrefsTest, UnreadableStoreIsKeptAsideAndTheGameStartsEmpty) {
  const std::string bad[] = {"{\"D\": \"half-writ", "", "[\"D\"]", "\xff\xfe garbage",
                             "{\"D\":" + std::string(100000, '[') + std::string(100000, ']') + "}"};
  for (const std::string& content : bad) {
    warnings.clear();
    for (const auto& p : CorruptCopies()) fs::remove(p);
    dir.Write("prefs.json", content);
    Prefs::Open(dir.path);
    EXPECT_FALSE(Prefs::HasKey("D")) << content;
    const auto copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 1u) << content;
    EXPECT_EQ(dir.Read(copies[0].filename().string()), content);
    EXPECT_FALSE(fs::exists(dir.path / "prefs.json"));
    ASSERT_EQ(warnings.size(), 1u) << content;
    EXPECT_NE(warnings[0].find(copies[0].filename().string()), std::string::npos) << warnings[0];
    // The fresh store saves normally and the kept copy is left alone.
    Prefs::SetString("D", "fresh");
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(dir.Read(copies[0].filename().string()), content);
  }
}

// One value of the wrong type loses neither the good keys nor itself: it alone goes into the
// kept file, and the key names in the log have their control characters escaped.
TEST_F(PrefsTest, ValueOfTheWrongTypeIsSetAsideAloneAndTheGoodKeysAreKept) {
  dir.Write("prefs.json", "{\"D\": \"record\", \"bad\\nkey\": 12, \"opt\": \"on\", \"x\": [1]}");
  Prefs::Open(dir.path);
  EXPECT_EQ(Prefs::GetString("D"), "record");
  EXPECT_EQ(Prefs::GetString("opt"), "on");
  EXPECT_FALSE(Prefs::HasKey("bad\nkey"));
  EXPECT_FALSE(Prefs::HasKey("x"));
  const auto copies = CorruptCopies();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(dir.Read(copies[0].filename().string())),
            nlohmann::json::parse("{\"bad\\nkey\": 12, \"x\": [1]}"));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("\"bad\\nkey\""), std::string::npos) << warnings[0];
  EXPECT_EQ(warnings[0].find('\n'), std::string::npos) << warnings[0];
  ASSERT_TRUE(Prefs::Save());
  Prefs::Open(dir.path);
  EXPECT_EQ(Prefs::GetString("D"), "record");
  EXPECT_EQ(CorruptCopies().size(), 1u);
}

// The temporary file is created afresh: a link planted in its place is replaced, not followed.
TEST_F(PrefsTest, SaveDoesNotWriteThroughALinkAtTheTemporaryName) {
  Prefs::Open(dir.path);
  dir.Write("target", "untouched");
  fs::create_symlink(dir.path / "target", dir.path / "prefs.json.tmp");
  Prefs::SetString("D", "x");
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(dir.Read("target"), "untouched");
  EXPECT_FALSE(fs::is_symlink(dir.path / "prefs.json"));
  EXPECT_NE(dir.Read("prefs.json").find("\"D\""), std::string::npos);
}

TEST_F(PrefsTest, SecondCorruptFileInTheSameSecondGetsItsOwnName) {
  dir.Write("prefs.json", "not json");
  Prefs::Open(dir.path);
  dir.Write("prefs.json", "still not json");
  Prefs::Open(dir.path);
  EXPECT_EQ(CorruptCopies().size(), 2u);
}

TEST_F(PrefsTest, SaveWithoutAWritableFolderFailsAndSaysSo) {
  EXPECT_FALSE(Prefs::Save());  // never opened
  ASSERT_EQ(warnings.size(), 1u);
  dir.Write("blocker", "a file where the data folder should be");
  Prefs::Open(dir.path / "blocker");
  Prefs::SetString("D", "x");
  EXPECT_FALSE(Prefs::Save());
  EXPECT_GE(warnings.size(), 2u);
}

namespace {

// What stands in the store's place, made by each case.
void MakeFifo(const fs::path& p) {
  ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0) << std::strerror(errno);
}
void MakeSocket(const fs::path& p) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(p.string().size(), sizeof addr.sun_path);
  std::strncpy(addr.sun_path, p.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
  ::close(fd);
}
void MakeDeviceLink(const fs::path& p) {
  fs::create_symlink("/dev/zero", p);
}
void MakeFolder(const fs::path& p) {
  fs::create_directories(p / "inside");
}
// A store of good JSON one byte over the bound (sparse: a long run of blanks in a string value).
void MakeOversized(const fs::path& p) {
  std::string text = "{\"D\":\"record\",\"pad\":\"";
  text += std::string(Prefs::kMaxStoreBytes + 1 - text.size() - 2, ' ');
  text += "\"}";
  std::ofstream(p, std::ios::binary) << text;
  ASSERT_EQ(fs::file_size(p), Prefs::kMaxStoreBytes + 1);
}

}  // namespace

// Nothing in the store's place can hold the game up: a pipe with no writer (which a blocking open
// waits on for ever), a socket, a link to a device or a folder is moved aside unopened, a store
// over the bound is moved aside unread; the game starts with an empty store that saves normally,
// and setAside() says what happened and where it went.
TEST_F(PrefsTest, WhatIsNoFileOrFarTooLargeIsMovedAsideUnreadAndReported) {
  struct Case {
    const char* what;
    void (*make)(const fs::path&);
    Prefs::SetAside::Kind kind;
    fs::file_type keptType;
  };
  const Case cases[] = {
      {"pipe", MakeFifo, Prefs::SetAside::Kind::NotAFile, fs::file_type::fifo},
      {"socket", MakeSocket, Prefs::SetAside::Kind::NotAFile, fs::file_type::socket},
      {"device", MakeDeviceLink, Prefs::SetAside::Kind::NotAFile, fs::file_type::symlink},
      {"folder", MakeFolder, Prefs::SetAside::Kind::NotAFile, fs::file_type::directory},
      {"oversized", MakeOversized, Prefs::SetAside::Kind::TooLarge, fs::file_type::regular},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    warnings.clear();
    for (const auto& p : CorruptCopies()) fs::remove_all(p);
    const fs::path store = dir.path / "prefs.json";
    fs::remove(store);
    c.make(store);
    if (::testing::Test::HasFatalFailure()) return;
    Prefs::Open(dir.path);
    EXPECT_FALSE(Prefs::HasKey("D"));
    const auto copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(fs::symlink_status(copies[0]).type(), c.keptType);
    EXPECT_FALSE(fs::exists(fs::symlink_status(store)));
    ASSERT_EQ(Prefs::setAside().size(), 1u);
    EXPECT_EQ(Prefs::setAside()[0].kind, c.kind);
    EXPECT_EQ(Prefs::setAside()[0].keptAs, copies[0]);
    if (c.kind == Prefs::SetAside::Kind::TooLarge) {
      EXPECT_EQ(Prefs::setAside()[0].bytes, Prefs::kMaxStoreBytes + 1);
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(copies[0].filename().string()), std::string::npos) << warnings[0];
    Prefs::SetString("D", "fresh");
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(fs::status(store).type(), fs::file_type::regular);
    Prefs::Open(dir.path);
    EXPECT_EQ(Prefs::GetString("D"), "fresh");
    EXPECT_TRUE(Prefs::setAside().empty());
  }
  // A store of exactly the bound is an ordinary store.
  for (const auto& p : CorruptCopies()) fs::remove_all(p);
  std::string text = "{\"D\":\"record\",\"pad\":\"";
  text += std::string(Prefs::kMaxStoreBytes - text.size() - 2, ' ') + "\"}";
  dir.Write("prefs.json", text);
  Prefs::Open(dir.path);
  EXPECT_EQ(Prefs::GetString("D"), "record");
  EXPECT_TRUE(Prefs::setAside().empty());
  EXPECT_TRUE(CorruptCopies().empty());
}
