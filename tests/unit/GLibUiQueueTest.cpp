/*
 * Checks that TGLibUiQueue runs posted procedures on the default GLib main context, later and in
 * the order they were posted, and that an exception escaping a procedure goes to the
 * uncaught-error handler. The fixture drains the context before and after each test, so no
 * procedure left from one test runs inside another. It installs a handler that stores each error's
 * message in FErrors, or "?" for anything that is not a std::exception.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/linux/GLibUiQueue.h"
#include "platform/linux/UncaughtErrors.h"

namespace velarin::platform {
namespace {

// Runs the default main context until nothing is pending.
void DrainMainContext() {
  // With FALSE the call does not block and returns TRUE only while it dispatched something, so the
  // loop stops once nothing is ready.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

class GLibUiQueueTest : public ::testing::Test {
protected:
  void SetUp() override {
    DrainMainContext();
    // The handler captures this, so TearDown has to remove it before the fixture goes away.
    SetUncaughtErrorHandler([this](std::exception_ptr error) {
      try {
        std::rethrow_exception(std::move(error));
      } catch (const std::exception& e) {
        FErrors.emplace_back(e.what());
      } catch (...) {
        FErrors.emplace_back("?");
      }
    });
  }
  void TearDown() override {
    DrainMainContext();
    // The handler is removed only after the final drain, so procedures still pending at teardown
    // report to this fixture while FErrors still exists.
    SetUncaughtErrorHandler(nullptr);
  }

  TGLibUiQueue FQueue;
  std::vector<std::string> FErrors;
};

TEST_F(GLibUiQueueTest, RunsProceduresLaterInOrderFromAnyThread) {
  std::vector<std::string> runs;
  FQueue.Post([&] { runs.emplace_back("first"); });
  // Joining before the third Post fixes the order of posts made from two threads, which makes the
  // expected order deterministic.
  std::thread worker([&] { FQueue.Post([&] { runs.emplace_back("from worker"); }); });
  worker.join();
  FQueue.Post([&] { runs.emplace_back("third"); });
  EXPECT_TRUE(runs.empty());  // never inside Post
  DrainMainContext();
  EXPECT_EQ(runs, (std::vector<std::string>{"first", "from worker", "third"}));
}

TEST_F(GLibUiQueueTest, EscapingErrorsReachTheHandlerAndLaterProceduresStillRun) {
  bool laterRan = false;
  FQueue.Post([] { throw std::runtime_error("boom"); });
  // An int is not a std::exception, so the fixture's handler records "?" for it.
  FQueue.Post([] { throw 42; });
  FQueue.Post([&] { laterRan = true; });
  DrainMainContext();
  EXPECT_EQ(FErrors, (std::vector<std::string>{"boom", "?"}));
  EXPECT_TRUE(laterRan);
}

TEST_F(GLibUiQueueTest, AHandlerThatThrowsDoesNotEscape) {
  // This replaces the fixture's handler; the test passes if the drain returns and the later
  // procedure still runs.
  SetUncaughtErrorHandler([](const std::exception_ptr&) { throw std::runtime_error("handler failed"); });
  bool laterRan = false;
  FQueue.Post([] { throw std::runtime_error("boom"); });
  FQueue.Post([&] { laterRan = true; });
  DrainMainContext();
  EXPECT_TRUE(laterRan);
}

}  // namespace
}  // namespace velarin::platform
