// The Quarro window on fake windows: how it is built and found again, the navigation filter,
// putting it away, reloading, the script runner's answers and its 10 s limit on the clock,
// and the readiness probe.
#include "bridge/quarro_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/wake_signal.h"
#include "bridge/fakes/fake_shell_link.h"
#include "bridge/page_scripts.h"
#include "platform/fakes/fake_page_windows.h"
#include "tests/bridge/reading/driven_clock.h"
#include "tests/bridge/reading/quarro_page.h"

namespace pommeray::bridge {

// The two printers stay outside the unnamed namespace: GoogleTest finds them by argument-dependent
// lookup, which searches the namespace of the printed type and does not look into an unnamed one
// nested in it.
static void PrintTo(PageKind kind, std::ostream* out) {
  *out << (kind == PageKind::quarro ? "quarro" : kind == PageKind::other ? "other" : "blank");
}
// An empty slug or instance is printed as a dash, which keeps failure messages readable.
static void PrintTo(const BridgeStatus& s, std::ostream* out) {
  *out << "{orgSlug " << s.orgSlug.value_or("-") << ", instance " << s.instance.value_or("-") << ", ready "
       << s.ready << ", page ";
  PrintTo(s.page, out);
  *out << "}";
}

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::DrivenClock;
using testing::QuarroPage;

constexpr const char* kApp = "https://app.quarro.com/acme";

// The dereference is not checked; it relies on kApp being a valid address.
WebAddress app_address() { return *parse_web_address(kApp); }

// The link is a fake with its own windows and clock, so no real webview is opened and no real time
// passes while a limit runs out.
class QuarroWindow : public ::testing::Test {
 protected:
  QuarroWindow() {
    link.use_windows(windows);
    // Building the window needs a data folder, so one is set for every test; the test of the
    // missing folder replaces it.
    link.set_data_folder(std::filesystem::path("/data/com.pommeray.desktop.dev"));
  }

  // Returns what the call wrote to stderr. GoogleTest allows one capture at a time, so calls to
  // this must not be nested.
  std::string logged(const std::function<void()>& fn) {
    ::testing::internal::CaptureStderr();
    fn();
    return ::testing::internal::GetCapturedStderr();
  }

  // The clock is declared first because the link and the state are both built on it, and members
  // are destroyed in reverse order, so it outlives them.
  DrivenClock clock;
  platform::fakes::FakePageWindows windows;
  fakes::FakeShellLink link{clock, platform::HttpClient::build()};
  QuarroState state{clock};
};

// ---- building and finding the window

TEST_F(QuarroWindow, IsBuiltHiddenWithItsOwnDataTheBridgeAndTheFilter) {
  // Ensuring answers with the window and whether it was made just now, or with a sentence saying
  // why there is none.
  auto ensured = ensure_quarro_window(link, app_address());

  ASSERT_TRUE(std::holds_alternative<EnsuredWindow>(ensured));
  EXPECT_TRUE(std::get<EnsuredWindow>(ensured).created);
  const auto window = windows.window("quarro");
  ASSERT_TRUE(window);
  const platform::PageWindowSpec& spec = window->spec;
  EXPECT_EQ(spec.label, "quarro");
  EXPECT_EQ(spec.url, kApp);
  EXPECT_EQ(spec.title, "Quarro — Vantrelle");
  EXPECT_EQ((std::vector{spec.width, spec.height, spec.min_width, spec.min_height}),
            (std::vector{1180, 820, 720, 540}));
  // The webview gets a folder of its own below the app's data folder, which keeps Quarro's sign-in
  // apart from the rest.
  EXPECT_EQ(spec.data_dir, "/data/com.pommeray.desktop.dev/quarro-webview");
  EXPECT_EQ(spec.init_script, bridge_script());
  // The filter must be set before it is called below. One refused and one allowed address are
  // enough to show it is the right one; the Navigation table covers the rest.
  ASSERT_TRUE(spec.allow_navigation);
  EXPECT_FALSE(spec.allow_navigation("http://app.quarro.com/"));
  EXPECT_TRUE(spec.allow_navigation(kApp));
  // Ensuring never brings the window to the front; that is left to the opening code.
  EXPECT_FALSE(window->visible);
}

// The second call asks for a different address, but an existing window is neither built again nor
// navigated. This protects someone in the middle of signing in on another host.
TEST_F(QuarroWindow, ASecondEnsureFindsTheWindowAndLeavesItsPageAlone) {
  ASSERT_TRUE(std::holds_alternative<EnsuredWindow>(ensure_quarro_window(link, app_address())));
  // Stands for the page having moved to a sign-in host by itself.
  windows.set_address("quarro", "https://login.example.com/");

  auto again = ensure_quarro_window(link, *parse_web_address("https://app.quarro.com/other"));

  ASSERT_TRUE(std::holds_alternative<EnsuredWindow>(again));
  EXPECT_FALSE(std::get<EnsuredWindow>(again).created);
  EXPECT_EQ(windows.operations(), std::vector<std::string>{std::string("create quarro ") + kApp});
  EXPECT_EQ(windows.window("quarro")->address, "https://login.example.com/");
}

// Both failures come back as text for the person, with the underlying reason at the end.
TEST_F(QuarroWindow, WithoutADataFolderOrWhenTheFrameworkRefusesThereIsNoWindow) {
  // A string in place of a path makes the link report that it has no data folder, with this text
  // as the reason.
  link.set_data_folder(std::string("XDG_DATA_HOME is not absolute"));
  auto no_folder = ensure_quarro_window(link, app_address());
  ASSERT_TRUE(std::holds_alternative<std::string>(no_folder));
  EXPECT_EQ(std::get<std::string>(no_folder),
            "This computer has no app data folder for Quarro's sign-in: XDG_DATA_HOME is not absolute");

  link.set_data_folder(std::filesystem::path("/data/x"));
  windows.fail("create", "no display");
  auto refused = ensure_quarro_window(link, app_address());
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_EQ(std::get<std::string>(refused), "Could not open the Quarro window: no display");
  // A failed creation must leave nothing behind that a later call would take for a usable window.
  EXPECT_FALSE(windows.exists("quarro"));
}

// ---- the navigation filter

struct NavigationCase {
  const char* name;
  const char* address;
  bool allowed;
};
void PrintTo(const NavigationCase& c, std::ostream* out) { *out << c.name; }
class Navigation : public ::testing::TestWithParam<NavigationCase> {};

// The address is printed on failure because several rows differ only in how the same host is
// spelled.
TEST_P(Navigation, IsAllowedOrRefused) {
  EXPECT_EQ(allow_quarro_navigation(GetParam().address), GetParam().allowed) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Navigation,
    ::testing::Values(NavigationCase{"about_blank", "about:blank", true},
                      NavigationCase{"about_upper_case", "ABOUT:blank", true},
                      NavigationCase{"blob", "blob:https://app.quarro.com/6f1c", true},
                      NavigationCase{"app_host", "https://app.quarro.com/acme", true},
                      NavigationCase{"sign_in_elsewhere", "https://login.quarro-id.com/authorize?x=1", true},
                      NavigationCase{"not_quite_localhost", "https://notlocalhost/", true},
                      NavigationCase{"http", "http://app.quarro.com/", false},
                      NavigationCase{"file", "file:///etc/passwd", false},
                      NavigationCase{"data", "data:text/html,<p>hi</p>", false},
                      NavigationCase{"javascript", "javascript:alert(1)", false},
                      NavigationCase{"own_scheme", "app://localhost/index.html", false},
                      NavigationCase{"localhost", "https://localhost/", false},
                      NavigationCase{"localhost_with_port", "https://localhost:8443/x", false},
                      NavigationCase{"localhost_upper_case", "https://LocalHost/", false},
                      NavigationCase{"under_localhost", "https://app.localhost/", false},
                      NavigationCase{"localhost_with_final_dot", "https://localhost./", false},
                      NavigationCase{"under_localhost_with_final_dot", "https://app.localhost./", false},
                      // This computer and its network, however the address is written.
                      NavigationCase{"loopback", "https://127.0.0.1:8443/", false},
                      NavigationCase{"loopback_short", "https://127.1/", false},
                      NavigationCase{"loopback_hex", "https://0x7f000001/", false},
                      NavigationCase{"loopback_decimal", "https://2130706433/", false},
                      NavigationCase{"loopback_octal", "https://0177.0.0.1/", false},
                      NavigationCase{"loopback_full_width", "https://\uff11\uff12\uff17.\uff10.\uff10.\uff11/", false},
                      NavigationCase{"loopback_v6", "https://[::1]/", false},
                      NavigationCase{"loopback_v4_mapped", "https://[::ffff:127.0.0.1]/", false},
                      NavigationCase{"loopback_v4_mapped_hex", "https://[::ffff:7f00:1]/", false},
                      NavigationCase{"unspecified", "https://0.0.0.0/", false},
                      NavigationCase{"private", "https://10.0.0.5/", false},
                      NavigationCase{"private_192_168", "https://192.168.1.1/router", false},
                      NavigationCase{"link_local", "https://169.254.169.254/latest", false},
                      NavigationCase{"link_local_v6_with_zone", "https://[fe80::1%25eth0]/", false},
                      NavigationCase{"not_an_address", "https://256.1.1.1/", false},
                      NavigationCase{"public_address", "https://8.8.8.8/", true},
                      NavigationCase{"name_with_digits", "https://app1.quarro.com/", true},
                      NavigationCase{"empty", "", false},
                      NavigationCase{"no_scheme", "app.quarro.com/acme", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- what the window shows

struct PageCase {
  const char* name;
  const char* address;
  // Decides what happens next: quarro can be asked for its status, other means a sign-in page, and
  // blank means that nothing useful has loaded.
  PageKind want;
};
void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }
class Classify : public ::testing::TestWithParam<PageCase> {};

// The answer depends on the address alone, so no window is needed.
TEST_P(Classify, TellsThePage) { EXPECT_EQ(classify_quarro_page(GetParam().address), GetParam().want); }

// The scheme counts as well as the host: the app host over plain http is other, not quarro. Upper
// case, a user name and a port make no difference. Addresses that are not web pages, such as
// about, file or an empty one, are blank.
INSTANTIATE_TEST_SUITE_P(
    Table, Classify,
    ::testing::Values(PageCase{"app", "https://app.quarro.com/acme", PageKind::quarro},
                      PageCase{"app_upper_case", "https://APP.Quarro.com/", PageKind::quarro},
                      PageCase{"app_with_user_and_port", "https://u:p@app.quarro.com:8443/x", PageKind::quarro},
                      PageCase{"app_over_http", "http://app.quarro.com/acme", PageKind::other},
                      PageCase{"sign_in_elsewhere", "https://login.quarro-id.com/", PageKind::other},
                      PageCase{"about_blank", "about:blank", PageKind::blank},
                      PageCase{"file", "file:///tmp/x.html", PageKind::blank},
                      PageCase{"empty", "", PageKind::blank}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the status script's answer

struct StatusCase {
  const char* name;
  // The raw JSON as the page's script would return it.
  const char* answer;
  // In the order of the fields: slug, instance, ready, page.
  BridgeStatus want;
};
void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }
class ReadStatus : public ::testing::TestWithParam<StatusCase> {};

// Fields of the wrong type must be read as missing, not throw, because the answer comes from a web
// page.
TEST_P(ReadStatus, Reads) { EXPECT_EQ(read_bridge_status(Json::parse(GetParam().answer)), GetParam().want); }

// An error key discards the rest, even when its value is null. A host other than the app's gives
// blank and drops the slug, because the page moved on between the look at the address and the
// script. A missing host, or one that is not text, leaves the page as quarro. Ready needs the
// bridge to be there and the JSON value true; the text "true" is not enough.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadStatus,
    ::testing::Values(
        StatusCase{"ready",
                   R"({"bridge":true,"ready":true,"orgSlug":"acme","host":"app.quarro.com","busy":true,"instance":"i1"})",
                   {"acme", "i1", true, PageKind::quarro}},
        StatusCase{"error_key_wins", R"({"error":null,"bridge":true,"ready":true,"orgSlug":"acme"})",
                   {std::nullopt, std::nullopt, false, PageKind::quarro}},
        StatusCase{"moved_to_another_host",
                   R"({"bridge":false,"ready":false,"host":"login.quarro-id.com","orgSlug":"acme"})",
                   {std::nullopt, std::nullopt, false, PageKind::blank}},
        StatusCase{"no_host", R"({"bridge":true,"ready":true,"instance":"i2"})",
                   {std::nullopt, "i2", true, PageKind::quarro}},
        StatusCase{"host_not_text", R"({"bridge":true,"ready":true,"host":7})",
                   {std::nullopt, std::nullopt, true, PageKind::quarro}},
        StatusCase{"no_bridge", R"({"bridge":false,"ready":true,"host":"app.quarro.com"})",
                   {std::nullopt, std::nullopt, false, PageKind::quarro}},
        StatusCase{"ready_as_text", R"({"bridge":true,"ready":"true","orgSlug":"acme"})",
                   {"acme", std::nullopt, false, PageKind::quarro}},
        StatusCase{"slug_and_instance_not_text", R"({"bridge":true,"ready":true,"orgSlug":5,"instance":null})",
                   {std::nullopt, std::nullopt, true, PageKind::quarro}},
        StatusCase{"not_an_object", "null", {std::nullopt, std::nullopt, false, PageKind::quarro}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a page that is not ready

struct NotReadyCase {
  const char* name;
  PageKind page;
  // Whether someone may be looking at the window, which decides if the message says it was not
  // reloaded.
  bool visible;
  Session session;
  std::optional<std::string> message;
};
void PrintTo(const NotReadyCase& c, std::ostream* out) { *out << c.name; }
class NotReady : public ::testing::TestWithParam<NotReadyCase> {};

// The page passed in carries a slug and an instance, and the outcome must still have no slug and
// no results: nothing has been read from a page that is not ready.
TEST_P(NotReady, GivesTheSessionAndTheMessage) {
  const auto& c = GetParam();
  const ReadingOutcome outcome = not_ready_outcome({"acme", "i1", false, c.page}, c.visible);
  EXPECT_EQ(outcome.session, c.session);
  EXPECT_EQ(outcome.message, c.message);
  EXPECT_EQ(outcome.orgSlug, std::nullopt);
  EXPECT_TRUE(outcome.results.empty());
}

// Visibility changes only the message and never the session: a visible window adds the sentence
// about not reloading. A page elsewhere is logged_out without a message in both cases.
INSTANTIATE_TEST_SUITE_P(
    Table, NotReady,
    ::testing::Values(
        NotReadyCase{"blank", PageKind::blank, false, Session::not_ready, "Quarro's page did not load."},
        NotReadyCase{"blank_visible", PageKind::blank, true, Session::not_ready,
                     "Quarro's page did not load. Its window is open, so it was not reloaded."},
        NotReadyCase{"quarro", PageKind::quarro, false, Session::not_ready,
                     "Quarro's page is open but has not called its API yet."},
        NotReadyCase{"quarro_visible", PageKind::quarro, true, Session::not_ready,
                     "Quarro's page is open but has not called its API yet. Its window is open, so it was not "
                     "reloaded."},
        NotReadyCase{"elsewhere", PageKind::other, false, Session::logged_out, std::nullopt},
        NotReadyCase{"elsewhere_visible", PageKind::other, true, Session::logged_out, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- putting the window away

TEST_F(QuarroWindow, HidingIsQuietAndLeavesNoWindowWhereThereWasNone) {
  // No window exists yet, so this also shows that hiding does not complain about a missing one.
  EXPECT_EQ(logged([&] { hide_quarro_window(link); }), "");
  windows.add("quarro", kApp, true);
  windows.fail("hide", "the window manager said no");

  // The refusal by the window manager is swallowed and the window stays visible. Closing, in the
  // next test, logs its failure instead.
  EXPECT_EQ(logged([&] { hide_quarro_window(link); }), "");
  EXPECT_TRUE(windows.window("quarro")->visible);
  EXPECT_FALSE(windows.exists("main"));
}

// Three steps: nothing to close, a close that fails, and one that works.
TEST_F(QuarroWindow, ClosingDestroysTheWindowAndLogsAFailure) {
  EXPECT_EQ(logged([&] { close_quarro_window(link); }), "");
  // Without a window, destroy is not even tried.
  EXPECT_TRUE(windows.operations().empty());

  windows.add("quarro", kApp, true);
  windows.fail("destroy", "it is busy");
  EXPECT_EQ(logged([&] { close_quarro_window(link); }), "[quarro] could not close the Quarro window: it is busy\n");
  // After a failed close the window is still known, so a later close can try again, as the last
  // step does.
  EXPECT_TRUE(windows.exists("quarro"));

  windows.heal("destroy");
  close_quarro_window(link);
  EXPECT_FALSE(windows.exists("quarro"));
}

// The function only passes the news on: the pages get one changed event and the loop is woken
// without delay. It asks nothing of the window, which need not exist any more.
TEST_F(QuarroWindow, ClosedByThePersonWakesTheLoopAndTellsThePages) {
  quarro_window_closed(link, state);

  EXPECT_EQ(link.changed_events(), 1);
  EXPECT_EQ(state.wake.wait_for(milliseconds(0)), base::Wake::signalled);
}

// A missing window, a visible one and one that cannot be asked are tried in turn; only the clear
// yes counts as visible.
TEST_F(QuarroWindow, VisibilityThatCannotBeAskedIsNotVisible) {
  EXPECT_FALSE(quarro_window_visible(link));
  windows.add("quarro", kApp, true);
  EXPECT_TRUE(quarro_window_visible(link));
  windows.fail("visible", "no answer");
  EXPECT_FALSE(quarro_window_visible(link));
}

// ---- reloading

struct ReloadCase {
  const char* name;
  std::optional<std::string> address;  // none: unreadable
  const char* failing;                 // an action made to fail, or ""
  // Only actions that worked are listed, so a row with a failing action expects an empty list.
  std::vector<std::string> want_operations;
  std::string want_log;
};
void PrintTo(const ReloadCase& c, std::ostream* out) { *out << c.name; }
class Reload : public QuarroWindow, public ::testing::WithParamInterface<ReloadCase> {};

// A reload keeps the person's place in Quarro, so it is used only when the window is already
// there. From any other page the window is sent to the app address.
TEST_P(Reload, ReloadsQuarroOrGoesBackToIt) {
  const auto& c = GetParam();
  windows.add("quarro", c.address);
  // Without an address the fake has to refuse the question too, which is how an unreadable address
  // looks to the code.
  if (!c.address) windows.fail("address", "unreadable");
  // An empty string in the row means that no action is made to fail.
  if (*c.failing) windows.fail(c.failing, "the view is gone");

  EXPECT_EQ(logged([&] { reload_quarro_page(link, app_address()); }), c.want_log);
  EXPECT_EQ(windows.operations(), c.want_operations);
}

// The choice follows the page classification: only the app host over https is reloaded in place.
// The app host over http counts as elsewhere and is navigated, as are a blank and an unreadable
// page. Both actions log a failure with the same words.
INSTANTIATE_TEST_SUITE_P(
    Table, Reload,
    ::testing::Values(
        ReloadCase{"on_quarro", "https://app.quarro.com/acme/loads", "", {"reload quarro"}, ""},
        ReloadCase{"sign_in_elsewhere", "https://login.quarro-id.com/", "", {"navigate quarro " + std::string(kApp)}, ""},
        ReloadCase{"app_host_over_http", "http://app.quarro.com/", "", {"navigate quarro " + std::string(kApp)}, ""},
        ReloadCase{"blank", "about:blank", "", {"navigate quarro " + std::string(kApp)}, ""},
        ReloadCase{"unreadable", std::nullopt, "", {"navigate quarro " + std::string(kApp)}, ""},
        ReloadCase{"reload_fails", "https://app.quarro.com/", "reload", {},
                   "[quarro] could not reload the Quarro window: the view is gone\n"},
        ReloadCase{"navigation_fails", "about:blank", "navigate", {},
                   "[quarro] could not reload the Quarro window: the view is gone\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the script runner

struct AnswerCase {
  const char* name;
  // What the webview gives back: a value as text, a refusal, a dropped script or an answer that is
  // no text.
  platform::ScriptAnswer answer;
  std::optional<std::string> want_value;  // dumped; none: a failure
  std::string want_failure;
  // Paths, in JSON pointer form, of the keys that occur more than once in the same object, such as
  // /a.
  std::vector<std::string> want_repeated;
  // When set, the answer is a JSON string of this many characters, made when the case runs:
  // a table value is built, and copied, in every run of the test binary.
  std::size_t string_of = 0;
};
void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }
// The answer is there at once in these cases, so the time limit plays no part.
class ScriptAnswers : public QuarroWindow, public ::testing::WithParamInterface<AnswerCase> {};

// Arrays inside each other, so the depth is the argument: nested(2) is [[]].
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A row with want_value expects a parsed answer; one without expects the failure text.
TEST_P(ScriptAnswers, AreReadOrWorded) {
  const auto& c = GetParam();
  windows.add("quarro", kApp);
  // The quotes count towards the size: a string of kMaxPageAnswerBytes characters makes a text two
  // bytes longer than that, just over the cap.
  const platform::ScriptAnswer answer =
      c.string_of == 0 ? c.answer : platform::ScriptValue{"\"" + std::string(c.string_of, 'x') + "\""};
  // The responder ignores the script, so the text passed below is never evaluated. It holds a
  // reference to the answer, which outlives the call.
  windows.set_responder([&](std::string_view) { return answer; });

  const auto result = run_quarro_script(link, "1 + 1");

  if (c.want_value) {
    // Getting the failure's message here shows why the script failed when the case expected a
    // value.
    ASSERT_TRUE(std::holds_alternative<PageAnswer>(result)) << std::get<ScriptFailure>(result).message;
    EXPECT_EQ(std::get<PageAnswer>(result).value.dump(), *c.want_value);
    EXPECT_EQ(std::get<PageAnswer>(result).repeated, c.want_repeated);
  } else {
    ASSERT_TRUE(std::holds_alternative<ScriptFailure>(result));
    EXPECT_EQ(std::get<ScriptFailure>(result).message, c.want_failure);
  }
  // An answer that is already there must be taken without starting a wait on the clock.
  EXPECT_TRUE(clock.waits().empty());
}

// The dump keeps b before a, so key order survives the parsing. For a repeated key the last value
// wins and its path is reported, so {"a":1,"a":2} gives 2 and /a. The depth cap is inclusive:
// nesting exactly at it is read, and one level more is refused. Text that is not JSON, is too deep
// or is too large shares one message with an answer that is no text.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptAnswers,
    ::testing::Values(
        AnswerCase{"value", platform::ScriptValue{R"({"b":1,"a":[true]})"}, R"({"b":1,"a":[true]})", "", {}},
        AnswerCase{"repeated_key", platform::ScriptValue{R"({"a":1,"a":2})"}, R"({"a":2})", "", {"/a"}},
        AnswerCase{"refused", platform::ScriptRefused{"SyntaxError"}, std::nullopt,
                   "Could not run a script in the Quarro window: SyntaxError", {}},
        AnswerCase{"dropped", platform::ScriptDropped{}, std::nullopt,
                   "The Quarro window went away before it answered.", {}},
        AnswerCase{"not_a_text", platform::ScriptUnreadable{}, std::nullopt,
                   "The Quarro window answered with something unreadable.", {}},
        AnswerCase{"not_json", platform::ScriptValue{"undefined"}, std::nullopt,
                   "The Quarro window answered with something unreadable.", {}},
        AnswerCase{"at_the_depth_cap", platform::ScriptValue{nested(kMaxPageAnswerDepth)},
                   nested(kMaxPageAnswerDepth), "", {}},
        AnswerCase{"too_deep", platform::ScriptValue{nested(kMaxPageAnswerDepth + 1)}, std::nullopt,
                   "The Quarro window answered with something unreadable.", {}},
        AnswerCase{"too_large", platform::ScriptValue{}, std::nullopt,
                   "The Quarro window answered with something unreadable.", {}, kMaxPageAnswerBytes}),
    [](const auto& info) { return std::string(info.param.name); });

// The fake keeps the script unanswered, so the runner can end only through its limit.
TEST_F(QuarroWindow, AScriptWithoutAnAnswerFailsAfterTenSecondsAndALateAnswerIsDropped) {
  windows.add("quarro", kApp);
  windows.hold_scripts();

  // Moves the clock on while the call waits, so the ten seconds pass without real waiting.
  const auto result = clock.run_driven([&] { return run_quarro_script(link, "new Promise(() => {})"); });

  ASSERT_TRUE(std::holds_alternative<ScriptFailure>(result));
  EXPECT_EQ(std::get<ScriptFailure>(result).message, "The Quarro window did not answer.");
  // One wait of the full ten seconds, not a series of short looks.
  EXPECT_EQ(clock.waits(), std::vector<milliseconds>{seconds(10)});
  // The webview answers after all: nobody waits, nothing breaks.
  ASSERT_EQ(windows.held(), 1u);
  // By now the runner has returned, so whatever receives this answer must not depend on anything
  // that lived only during the call.
  windows.answer_held(platform::ScriptValue{"1"});
}

// The webview delivers 1 and then 2 for the same script; the runner keeps the 1 and ignores the
// second.
TEST_F(QuarroWindow, OnlyTheFirstAnswerCounts) {
  windows.add("quarro", kApp);
  windows.hold_scripts();

  // The runner blocks until it is answered, so it needs a thread of its own while the test plays
  // the webview.
  auto running = std::async(std::launch::async, [&] { return run_quarro_script(link, "x"); });
  // The answers can be given only once the script has arrived and is being held.
  ASSERT_TRUE(windows.await_held(1));
  windows.answer_held(platform::ScriptValue{"1"}, platform::ScriptValue{"2"});
  const auto result = running.get();

  ASSERT_TRUE(std::holds_alternative<PageAnswer>(result));
  EXPECT_EQ(std::get<PageAnswer>(result).value, Json(1));
}

// A missing window gives the same words as one that vanished while the script ran, and it fails at
// once without the ten second wait.
TEST_F(QuarroWindow, AScriptForAWindowThatIsNotThereWentAway) {
  const auto result = run_quarro_script(link, "x");
  ASSERT_TRUE(std::holds_alternative<ScriptFailure>(result));
  EXPECT_EQ(std::get<ScriptFailure>(result).message, "The Quarro window went away before it answered.");
}

// ---- the readiness probe

class Probe : public QuarroWindow {
 protected:
  // The page starts on the app address; ProbeElsewhere moves it away before it probes.
  Probe() { windows.add("quarro", kApp); }

  // The probe on the clock, and how long it took there.
  std::pair<BridgeStatus, milliseconds> probe(std::optional<std::string> seen, seconds limit) {
    // Measured on the driven clock, so a probe of 30 s is exact and takes no real time. The looks
    // are one second apart.
    const auto start = clock.steady_now();
    BridgeStatus status = clock.run_driven([&] { return probe_bridge(link, seen, limit, seconds(1)); });
    return {status, std::chrono::duration_cast<milliseconds>(clock.steady_now() - start)};
  }

  // Ready at first, with the slug acme and the instance load-0; each reload gives it the next
  // instance.
  QuarroPage page{windows};
};

// The first look comes before any wait, so a ready page costs no time.
TEST_F(Probe, AReadyPageAnswersAtTheFirstLook) {
  const auto [status, took] = probe(std::nullopt, seconds(30));

  EXPECT_EQ(status, (BridgeStatus{"acme", "load-0", true, PageKind::quarro}));
  EXPECT_EQ(took, milliseconds(0));
  EXPECT_EQ(page.status_runs, 1);
}

// A limit of zero still gives one look, never none, and no wait after it.
TEST_F(Probe, WithNoTimeLimitItLooksOnce) {
  page.ready = false;
  const auto [status, took] = probe(std::nullopt, seconds(0));

  EXPECT_EQ(status, (BridgeStatus{"acme", "load-0", false, PageKind::quarro}));
  EXPECT_EQ(page.status_runs, 1);
  EXPECT_TRUE(clock.waits().empty());
}

// The page says it is ready, but its instance is the one seen before the reload, so it is still
// the old page and ready is reported as false. Looks at 0, 1, up to 30 s make 31 runs with 30
// waits of one second between them.
TEST_F(Probe, ThePageBeforeTheReloadIsNotReadyUntilTheLimit) {
  const auto [status, took] = probe("load-0", seconds(30));

  EXPECT_EQ(status, (BridgeStatus{"acme", "load-0", false, PageKind::quarro}));
  EXPECT_EQ(took, seconds(30));
  EXPECT_EQ(page.status_runs, 31);
  EXPECT_EQ(clock.waits(), std::vector<milliseconds>(30, seconds(1)));
}

// The reload changes the instance from load-0 to load-1. As that differs from the one already
// seen, the first look accepts the page.
TEST_F(Probe, TheReloadedPageIsReadyWithItsNewInstance) {
  reload_quarro_page(link, app_address());
  const auto [status, took] = probe("load-0", seconds(30));

  EXPECT_EQ(status, (BridgeStatus{"acme", "load-1", true, PageKind::quarro}));
  EXPECT_EQ(took, milliseconds(0));
}

struct ElsewhereCase {
  const char* name;
  std::optional<std::string> address;  // none: unreadable
  // The name of an action made to fail, or an empty string for none.
  const char* failing;
  BridgeStatus want;
  // How often the page's status script ran, which shows whether the address alone settled the
  // matter.
  int want_status_runs;
};
void PrintTo(const ElsewhereCase& c, std::ostream* out) { *out << c.name; }
class ProbeElsewhere : public Probe, public ::testing::WithParamInterface<ElsewhereCase> {};

// A limit of zero is enough, because each row is decided by a single look.
TEST_P(ProbeElsewhere, IsNotReady) {
  const auto& c = GetParam();
  windows.set_address("quarro", c.address);
  // As in the Reload table, a row without an address also makes the question fail.
  if (!c.address) windows.fail("address", "unreadable");
  if (*c.failing) windows.fail(c.failing, "refused");

  const auto [status, took] = probe(std::nullopt, seconds(0));

  EXPECT_EQ(status, c.want);
  EXPECT_EQ(page.status_runs, c.want_status_runs);
}

// For a page that is not Quarro the address decides and the script is not run, hence 0 runs. In
// runner_fails the address is right but the script is refused before it reaches the page: the
// status is not ready, and the page is still quarro.
INSTANTIATE_TEST_SUITE_P(
    Table, ProbeElsewhere,
    ::testing::Values(
        ElsewhereCase{"signed_out_elsewhere", "https://login.quarro-id.com/", "",
                      {std::nullopt, std::nullopt, false, PageKind::other}, 0},
        ElsewhereCase{"blank", "about:blank", "", {std::nullopt, std::nullopt, false, PageKind::blank}, 0},
        ElsewhereCase{"unreadable", std::nullopt, "", {std::nullopt, std::nullopt, false, PageKind::blank}, 0},
        ElsewhereCase{"runner_fails", kApp, "script", {std::nullopt, std::nullopt, false, PageKind::quarro}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The stop is requested before the probe begins, so the 30 s limit must not lead to even one wait.
// The probe is called directly, because the helper takes no stop token and nothing here needs the
// clock to be driven.
TEST_F(Probe, AStopEndsItAtOnce) {
  page.ready = false;
  std::stop_source stop;
  stop.request_stop();

  // Even when stopped the probe returns a status and not an error, so a caller sees just a page
  // that is not ready.
  const BridgeStatus status = probe_bridge(link, std::nullopt, seconds(30), seconds(1), stop.get_token());

  EXPECT_FALSE(status.ready);
  EXPECT_TRUE(clock.waits().empty());
}

}  // namespace

}  // namespace pommeray::bridge
