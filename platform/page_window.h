#pragma once
// Windows that show an outside page (the Quarro window): a webview with browsing data of its
// own, one initialization script, a navigation filter, and no command channel, no global
// object and no events. The webview host implements it (platform/host_page_windows.h); tests
// use platform/fakes/fake_page_windows.h.
//
// Every operation may be called from any thread: on the main thread it runs at once,
// elsewhere it is carried to the main thread and its caller waits for it there. The main
// thread never waits on anyone.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace pommeray::platform {

struct PageWindowSpec {
  std::string label;
  std::string url;  // the first address
  std::string title;
  int width = 0, height = 0;  // inner size, logical pixels
  int min_width = 0, min_height = 0;
  std::string data_dir;  // its own cookies and storage; created when missing
  // Runs at document start in every frame of every document, in the page's own world.
  std::string init_script;
  // Asked before every navigation of any frame; false: it does not happen.
  std::function<bool(std::string_view address)> allow_navigation;
};

// What a script run in the page came back with. Its completion value must be one string:
// WebKit rebuilds any other value, object by object, on the window's thread, and a page's
// value of tens of megabytes held it there for seconds.
struct ScriptValue {
  std::string text;  // the completion value, as UTF-8
};
struct ScriptRefused {
  std::string reason;  // the webview's own words
};
struct ScriptDropped {};     // the window or its page went away before it answered
struct ScriptUnreadable {};  // the value is not a string, or longer than the caller takes
using ScriptAnswer = std::variant<ScriptValue, ScriptRefused, ScriptDropped, ScriptUnreadable>;

class PageWindows {
 public:
  virtual ~PageWindows() = default;

  virtual bool exists(std::string_view label) = 0;
  // Builds the window hidden, centred on the screen; none when built, else the reason.
  // A window of that label that exists already is left as it is (none).
  virtual std::optional<std::string> create(const PageWindowSpec& spec) = 0;
  // False when there is no such window or it cannot be asked.
  virtual bool visible(std::string_view label) = 0;

  // Each gives none when done, else the reason (also when there is no such window).
  virtual std::optional<std::string> unminimise(std::string_view label) = 0;
  virtual std::optional<std::string> show(std::string_view label) = 0;
  virtual std::optional<std::string> focus(std::string_view label) = 0;
  virtual std::optional<std::string> hide(std::string_view label) = 0;
  // Removes the window outright (no close request); its browsing data folder stays.
  virtual std::optional<std::string> destroy(std::string_view label) = 0;

  // The webview's current address; none when there is no window or no address.
  virtual std::optional<std::string> current_address(std::string_view label) = 0;
  virtual std::optional<std::string> reload(std::string_view label) = 0;
  virtual std::optional<std::string> navigate(std::string_view label, std::string_view address) = 0;

  // Runs script in the page's top document. Returns at once; done runs once, on the main
  // thread, with the answer (ScriptDropped when there is no such window). A string longer
  // than max_length UTF-16 code units is not read. done must not wait.
  virtual void run_script(std::string_view label, std::string script, std::size_t max_length,
                          std::function<void(ScriptAnswer)> done) = 0;
};

}  // namespace pommeray::platform
