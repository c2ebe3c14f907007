#include <gtest/gtest.h>

#include <string>

#include "engine/ads/AdView.h"
#include "engine/core/Event.h"

using engine::Event;

TEST(Event, HandlersRunInOrderAndMayChangeTheListWhileRunning) {
  Event e;
  std::string log;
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
  e();
  EXPECT_EQ(log, "acn");
  e.Clear();
  EXPECT_TRUE(e.empty());
  e.Invoke();
  EXPECT_EQ(log, "acn");
}

namespace {
struct FakeAd : engine::AdView {
  bool shown = false;
  void Show() override { shown = true; }
  void Hide() override { shown = false; }
  bool isShown() const override { return shown; }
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
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
}
