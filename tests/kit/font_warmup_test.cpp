// The font warmup's thread: it reads the font configuration before the Qt application
// exists and lists the fonts only once it is told the application is made.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGuiApplication>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "kit/font_warmup.h"

using namespace std::chrono_literals;

namespace {

// Runs `act` on a thread of its own and answers whether it ended within a generous limit,
// so that a warmup that never lets its thread go fails the test instead of hanging it.
// The thread is let go, as a future's would be waited for.
template <class F>
bool ends(F act) {
  auto done = std::make_shared<std::promise<void>>();
  auto ended = done->get_future();
  std::thread([done, act = std::move(act)] {
    act();
    done->set_value();
  }).detach();
  return ended.wait_for(20s) == std::future_status::ready;
}

TEST(FontWarmup, LetsItsThreadGoWhenTheApplicationIsNeverMade) {
  // A start that ends before Qt (no display) drops the warmup with its thread waiting.
  EXPECT_TRUE(ends([] { const kit::FontWarmup warmup({"cabwright"}); }));
}

TEST(FontWarmup, ListsTheFontsOnceTheApplicationIsMade) {
  // As the program makes it, after the warmup has started; the test program's other
  // cases may have made it already.
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance() == nullptr) new QGuiApplication(argc, argv);
  EXPECT_TRUE(ends([] {
    kit::FontWarmup warmup({"cabwright \u2709"});
    const kit::FontWarmup::Listing listing = warmup.application_made();
  }));
  // The listing has ended with its scope; the database it filled is the process's.
  EXPECT_FALSE(QFontDatabase::families().isEmpty());
}

TEST(FontWarmup, IsToldOnlyOnce) {
  // Telling it again after the listing began changes nothing, nor does the end after it.
  EXPECT_TRUE(ends([] {
    kit::FontWarmup warmup({});
    {
      const kit::FontWarmup::Listing first = warmup.application_made();
    }
    const kit::FontWarmup::Listing second = warmup.application_made();
  }));
}

}  // namespace
