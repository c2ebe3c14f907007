/*
 * Drives App through its static interface: which addresses reach the opener, how quitting records
 * a status, and how reclaim and suspend hooks run. App and Log hold global state, so the tests
 * install lambdas that capture locals and take the log listener out again before those locals go
 * out of scope.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/App.h"
#include "engine/platform/Log.h"

using engine::App;
using engine::Log;
using engine::LogLevel;

TEST(App, OnlyHttpAndHttpsAddressesAreOpened) {
  std::vector<std::string> opened, logged;
  App::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  Log::SetListenerForTests([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Warning) logged.emplace_back(m);
  });
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {{"https://example.org/game", true},
                        {"HTTP://example.org", true},
                        {"http://example.org/a?b=c#d", true},
                        {"file:///etc/passwd", false},
                        {"javascript:alert(1)", false},
                        {"ftp://example.org", false},
                        {"https://", false},
                        {"http:///path", false},
                        {"https://exa mple.org", false},
                        {"https://example.org/\n--flag", false},
                        {"example.org", false},
                        {"", false}};
  for (const Case& c : cases) {
    // Both sizes are taken before the call, so each case is judged by its own effect: an accepted
    // address adds one entry to opened and none to logged, a refused one the reverse.
    const size_t before = opened.size(), warned = logged.size();
    EXPECT_EQ(App::OpenURL(c.url), c.ok) << c.url;
    EXPECT_EQ(opened.size() - before, c.ok ? 1u : 0u) << c.url;
    EXPECT_EQ(logged.size() - warned, c.ok ? 0u : 1u) << c.url;
  }
  App::ResetForTests();
  Log::SetListenerForTests(nullptr);
}

TEST(App, QuitKeepsTheFirstStatusAndReclaimRunsHooksInOrder) {
  App::ResetForTests();
  EXPECT_FALSE(App::quitRequested());
  App::Quit(3);
  // The later call must not win: the status stays 3, so a second request to quit with 0 cannot
  // hide the earlier result.
  App::Quit(0);
  EXPECT_TRUE(App::quitRequested());
  EXPECT_EQ(App::exitStatus(), 3);
  App::ResetForTests();
  EXPECT_FALSE(App::quitRequested());

  App::SetScreenSize({1080, 1920});
  EXPECT_EQ(App::screenSize(), (engine::Vec2{1080, 1920}));

  std::string order;
  // A static local needs no capture, so the hooks hold no reference to order, which dies with this
  // test.
  static std::string* sink = nullptr;
  sink = &order;
  // Hooks live for the whole run: once this test is over they must do nothing.
  App::AddReclaimHook([] {
    if (sink) *sink += "a";
  });
  App::AddReclaimHook([] {
    if (sink) *sink += "b";
  });
  App::ReclaimMemory();
  EXPECT_NE(order.find("ab"), std::string::npos);
  sink = nullptr;
  App::ResetForTests();
}

TEST(App, SuspendRunsEveryHookInOrderEvenAfterOneFails) {
  std::vector<std::string> errors;
  Log::SetListenerForTests([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Error) errors.emplace_back(m);
  });
  std::string order;
  static std::string* sink = nullptr;
  sink = &order;
  // Hooks live for the whole run: once this test is over they must do nothing.
  App::AddSuspendHook([] {
    if (sink) *sink += "a";
  });
  App::AddSuspendHook([] {
    if (sink) throw std::runtime_error("the store is full");
  });
  App::AddSuspendHook([] {
    if (sink) *sink += "c";
  });
  App::Suspend();
  // The middle hook throws between the two appends, so "ac" shows that the exception is caught per
  // hook and the third still runs.
  EXPECT_EQ(order, "ac");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("the store is full"), std::string::npos);
  sink = nullptr;
  Log::SetListenerForTests(nullptr);
}
