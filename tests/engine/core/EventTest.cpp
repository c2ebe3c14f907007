/*
 * Checks the callback list: the order of its handlers, changes made to it from inside a handler,
 * replacing, combining, moving and passing arguments. A fake ad view then shows that clicks reach
 * subscribers only while the view is shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ads/AdView.h"
#include "engine/core/Event.h"

using Event = engine::Event<>;

TEST(Event, HandlersRunInOrderAndMayChangeTheListWhileRunning) {
  Event e;
  std::string log;
  // Declared ahead of its handler, which captures it by reference and reads the id that Add has
  // returned by then.
  Event::Id second = 0;
  e.Add([&] { log += "a"; });
  second = e.Add([&] {
    log += "b";
    e.Remove(second);            // removes itself
    e.Add([&] { log += "n"; });  // runs from the next Invoke
  });
  e += [&] { log += "c"; };
  e.Invoke();
  EXPECT_EQ(log, "abc");
  log.clear();
  // The list is now a, c, n: the second handler is gone and the one it added stands last.
  e();
  EXPECT_EQ(log, "acn");
  e.Clear();
  EXPECT_TRUE(e.empty());
  e.Invoke();
  EXPECT_EQ(log, "acn");
}

// The forms a completion is built with, and handlers that take arguments (a slider's value).
TEST(Event, ReplacesCombinesAndPassesArguments) {
  std::string log;
  Event done{[&] { log += "a"; }};
  done += Event::Handler();  // an empty handler is ignored
  Event more;
  more += [&] { log += "b"; };
  done += more;
  EXPECT_EQ(done.size(), 2u);
  done();
  EXPECT_EQ(log, "ab");
  done = [&] { log += "r"; };  // replaces both
  done();
  EXPECT_EQ(log, "abr");
  Event moved = std::move(done);
  EXPECT_FALSE(done);
  ASSERT_TRUE(moved);
  done = nullptr;
  EXPECT_TRUE(done.empty());

  engine::Event<float> changed;
  float seen = 0;
  changed.AddListener([&](float v) { seen += v; });
  changed += [&](float v) { seen += 10 * v; };
  changed.Invoke(0.5f);
  // Both handlers get the same value: 0.5 + 10 * 0.5 = 5.5.
  EXPECT_FLOAT_EQ(seen, 5.5f);
  changed.RemoveAllListeners();
  changed.Invoke(1);
  EXPECT_FLOAT_EQ(seen, 5.5f);
}

namespace {
struct FakeAd : engine::AdView {
  bool shown = false;
  void Show() override { shown = true; }
  void Hide() override { shown = false; }
  bool isShown() const override { return shown; }
  void Place(engine::Vec2, engine::Vec2) override {}
  // Reports without looking at shown, so the filtering under test is that of ReportClick.
  void Click() { ReportClick(); }
};
}  // namespace

TEST(AdView, ClicksReachEverySubscriberOnlyWhileShown) {
  FakeAd ad;
  int a = 0, b = 0;
  ad.onClick += [&] { ++a; };
  ad.onClick += [&] { ++b; };
  ad.Click();
  ad.Show();
  ad.Click();
  ad.Click();
  ad.Hide();
  ad.Click();
  // Of four clicks, the one before Show and the one after Hide are dropped.
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
}
