/*
 * Replaces the launcher with functions that record or delay, to show which addresses Opener lets
 * through and how failures come back. open_address checks the address, calls the launcher and
 * returns nothing on success or a sentence on failure. open_address_later gives the same outcome
 * to a callback and runs the launcher on another thread. The lambdas capture the test's locals by
 * reference, so a test has to wait for the outcome before it ends.
 */
#include "platform/opener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "tests/support/gate.h"

namespace pommeray::platform {
namespace {

TEST(Opener, OnlyWebMailAndTelephoneAddressesReachTheLauncher) {
  struct Case {
    const char* url;
    const char* launched;  // null: refused
  };
  // A scheme in capitals reaches the launcher in lower case, and the rest of an accepted address
  // is unchanged. Blanks, a trailing newline, a broken escape and raw non-ASCII bytes are refused
  // even under https.
  const Case cases[] = {
      {"https://example.com/help?topic=scan#top", "https://example.com/help?topic=scan#top"},
      {"http://example.com", "http://example.com"},
      {"HTTPS://example.com/", "https://example.com/"},
      {"mailto:office@example.com?subject=Hello", "mailto:office@example.com?subject=Hello"},
      {"tel:+16025550142", "tel:+16025550142"},
      {"file:///etc/passwd", nullptr},
      {"javascript:alert(1)", nullptr},
      {"data:text/html,<b>hi</b>", nullptr},
      {"ftp://example.com/file", nullptr},
      {"blob:app://localhost/0f1e", nullptr},
      {"app://localhost/units/", nullptr},
      {"/units/detail/?id=4", nullptr},
      {"example.com", nullptr},
      {"", nullptr},
      {"http:example.com", nullptr},
      {"https://", nullptr},
      {"https://exa mple.com/", nullptr},
      {"https://example.com/\n", nullptr},
      {"https://example.com/%zz", nullptr},
      {"https://example.com/caf\xc3\xa9", nullptr},
      {"%%garbage%%", nullptr},
  };
  std::vector<std::string> launched;
  const Opener opener([&](const std::string& uri) -> std::optional<std::string> {
    launched.push_back(uri);
    return std::nullopt;
  });
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    const auto error = opener.open_address(c.url);
    if (c.launched != nullptr) {
      EXPECT_EQ(error, std::nullopt) << c.url;
      expected.emplace_back(c.launched);
    } else {
      EXPECT_EQ(error, std::optional<std::string>(kAddressNotOpenable)) << c.url;
    }
  }
  // Comparing the whole list shows that refused addresses never reached the launcher and accepted
  // ones did so exactly once, in order.
  EXPECT_EQ(launched, expected);
}

TEST(Opener, ALaunchFailureComesBackAsItsSentence) {
  const Opener opener([](const std::string&) -> std::optional<std::string> {
    return "Could not open the address: no browser";
  });
  EXPECT_EQ(opener.open_address("https://example.com/"), "Could not open the address: no browser");
}

TEST(Opener, ALaunchLaterNeverWaitsForTheLauncher) {
  testing::Gate launcher_may_end;
  std::promise<std::thread::id> launched_on;
  const Opener opener([&](const std::string&) -> std::optional<std::string> {
    // A promise can be set only once, so a second launch would throw here; the refused address
    // further down must not get this far.
    launched_on.set_value(std::this_thread::get_id());
    launcher_may_end.wait();  // a desktop that takes its time to answer
    return "Could not open the address: no browser";
  });
  std::promise<std::optional<std::string>> outcome;
  opener.open_address_later("https://example.com/", [&](std::optional<std::string> refused) { outcome.set_value(refused); });
  // Back here while the launcher still waits, which it does on another thread.
  auto launched = launched_on.get_future();
  ASSERT_EQ(launched.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_NE(launched.get(), std::this_thread::get_id());
  auto answered = outcome.get_future();
  // A wait of zero only looks: with the gate still closed, the callback must not have run.
  EXPECT_EQ(answered.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

  launcher_may_end.open();
  ASSERT_EQ(answered.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(answered.get(), "Could not open the address: no browser");

  // A refused address is refused there too, without the launcher.
  std::promise<std::optional<std::string>> refused;
  opener.open_address_later("file:///etc/passwd", [&](std::optional<std::string> r) { refused.set_value(r); });
  // get() waits for the callback, which also keeps the captured promise alive until it has been
  // set.
  EXPECT_EQ(refused.get_future().get(), std::optional<std::string>(kAddressNotOpenable));
}

}  // namespace
}  // namespace pommeray::platform
