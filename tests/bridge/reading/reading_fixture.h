#pragma once
// What the tests of the link status, opening, loop and round share: the driven clock, the fake
// windows with Quarro's page, the loopback service, a signed-in fake shell with Quarro reading
// on, a data folder of their own, and the bridge's state.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "bridge/fakes/fake_shell_link.h"
#include "bridge/state.h"
#include "platform/fakes/fake_page_windows.h"
#include "tests/bridge/reading/driven_clock.h"
#include "tests/bridge/reading/quarro_page.h"
#include "tests/bridge/reading/quarro_service.h"

namespace pommeray::bridge::testing {

inline constexpr const char* kAppPage = "https://app.quarro.com/acme";

inline std::string reader_answer(int interval = 120, const std::string& jobs = R"([{"id":"j1","query":"query { loads { id } }"}])") {
  return R"({"enabled":true,"orgSlug":"acme","role":"reader","intervalSec":)" + std::to_string(interval) +
         R"(,"jobs":)" + jobs + "}";
}
inline std::string standby_answer(const std::string& reader = "{}", int interval = 120) {
  return R"({"enabled":true,"orgSlug":"acme","role":"standby","intervalSec":)" + std::to_string(interval) +
         R"(,"reader":)" + reader + "}";
}

class ReadingFixture : public ::testing::Test {
 public:  // table cases arrange the fixture from outside
  ReadingFixture() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::path(::testing::TempDir()) /
             ("pommeray-bridge-" + std::string(info->test_suite_name()) + "-" + info->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    link.use_windows(windows);
    link.set_data_folder(folder);
    link.set_quarro_enabled(true);
    link.set_server_url(service.origin());
    link.set_access_token("t-1");
  }
  ~ReadingFixture() override { std::filesystem::remove_all(folder); }

  std::string logged(const std::function<void()>& fn) {
    ::testing::internal::CaptureStderr();
    fn();
    return ::testing::internal::GetCapturedStderr();
  }

  // The link state and message of the last check, or none.
  std::optional<LastCheck> last_check() {
    auto record = state.link.read();
    if (!record) return std::nullopt;
    return record->lastCheck;
  }

  void break_link_record() {
    try {
      state.link.with([](LinkRecord&) { throw std::runtime_error("broken on purpose"); });
    } catch (const std::runtime_error&) {
    }
  }

  std::filesystem::path folder;
  DrivenClock clock;
  platform::fakes::FakePageWindows windows;
  QuarroPage page{windows};
  QuarroService service;
  fakes::FakeShellLink link{clock, platform::HttpClient::build()};
  QuarroState state{clock};
};

}  // namespace pommeray::bridge::testing
