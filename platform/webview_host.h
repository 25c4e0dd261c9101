#pragma once
// Our desktop webview layer: windows by label, the main window's webview serving the
// embedded front end, the command channel, events and popups. Beside webview_host.cpp:
// scheme_handler.cpp (the asset scheme), script_channel.cpp (the channel's calls and answers),
// framework_commands.cpp and navigation_policy.cpp (new windows, popups, where views may go),
// page_downloads.cpp (the downloads of its views).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/channel_message.h"
#include "platform/desktop_host.h"
#include "platform/ipc.h"
#include "platform/long_messages.h"
#include "platform/page_downloads.h"

namespace pommeray::platform {

struct AssetAnswer {
  std::vector<std::uint8_t> body;
  std::string media_type;
  std::optional<std::string> policy;  // only for HTML pages
};
// Answers a request path of the app's origin; nothing means "not served". Called on a
// worker thread, several at once.
using AssetServer = std::function<std::optional<AssetAnswer>(std::string_view path)>;

struct HostScripts {
  std::string_view bridge;      // main world: window.__DRUVO_DESKTOP__
  std::string_view relay;       // our own script world: the only road to the channel
  std::string_view link_click;  // the opener's link handling
};

struct HostOptions {
  std::string identifier;
  std::string product_name;
  std::string version;
  bool developer_tools = false;
  bool automation = false;        // test builds only
  bool report_hydration = false;  // test builds only: log when the main page has hydrated
  bool hardware_rendering = true;  // false: paint without accelerated compositing
  std::string website_data_dir;   // the main window's own browsing data
  std::string window_state_file;
};

class WebviewHost final : public DesktopHost {
 public:
  WebviewHost(GtkApplication* app, HostOptions options, AssetServer assets, HostScripts scripts);
  ~WebviewHost() override;
  WebviewHost(const WebviewHost&) = delete;
  WebviewHost& operator=(const WebviewHost&) = delete;

  GtkWindow* window(std::string_view label) const override;
  // Page windows: page_window_build.cpp.
  std::optional<std::string> create_page_window(const PageWindowSpec& spec) override;
  void on_window_built(std::function<void(std::string_view, GtkWindow*)> fn) override;

  // DesktopHost
  void set_command_sink(CommandSink sink) override { commands_ = std::move(sink); }
  void create_configured_windows() override;
  int exit_status() const override { return exit_status_.load(); }
  void before_exit(ExitWork work, std::chrono::milliseconds limit) override;
  void save_page_downloads(PageDownloadSaving saving) override { downloads_->save_with(std::move(saving)); }

  // AppHandle
  const std::string& identifier() const override { return options_.identifier; }
  void emit(std::string_view event, Json payload) override;
  void post_to_main(std::function<void()> fn) override;
  void request_exit(int status) override;

 private:
  struct Popup;

  WebKitWebView* build_main_view(bool controlled_by_automation);
  void attach_main_view(WebKitWebView* view);
  void deliver_event(const std::string& envelope);
  void take_call(WebKitUserContentManager* manager, JSCValue* message, WebKitScriptMessageReply* reply);
  struct ReadCall {
    std::optional<ChannelMessage> message;
    std::int64_t id = 0;
  };
  static ReadCall read_call(const std::string& text);
  void take_long_message(std::shared_ptr<Reply> reply, bool allowed, const std::string& text);
  void take_text(std::shared_ptr<Reply> reply, bool allowed, std::string text);
  void dispatch_call(std::shared_ptr<Reply> reply, bool allowed, ReadCall read);
  bool run_framework_command(const Invocation& call);
  void open_popup_or_address(WebKitWebView* parent, WebKitNavigationAction* action, GtkWidget** created);
  WebKitWebView* new_popup_view(WebKitWebView* related);

  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_script_message(WebKitUserContentManager* manager, JSCValue* message,
                                    WebKitScriptMessageReply* reply, gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static gboolean on_main_view_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer self);
  static gboolean on_popup_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session, gpointer self);
  static WebKitWebView* on_automation_create_view(WebKitAutomationSession* session, gpointer self);
  static void on_main_view_close(WebKitWebView* view, gpointer self);
  static void on_page_process_end(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self);
  void window_built(const std::string& label, GtkWindow* window);
  void begin_exit();
  void end_event_loop();

  GtkApplication* app_;
  HostOptions options_;
  AssetServer assets_;
  HostScripts scripts_;
  CommandSink commands_;
  // Long calls being read on the pool; while any is, the calls after it queue behind it.
  int calls_being_read_ = 0;
  CallAssembly assembly_;  // parts of long calls

  WebKitWebContext* context_ = nullptr;
  std::unique_ptr<PageDownloads> downloads_;  // of context_: the main view's and its popups'
  WebKitUserContentManager* main_content_ = nullptr;
  WebKitSettings* settings_ = nullptr;
  GtkWindow* main_window_ = nullptr;
  GtkWidget* main_box_ = nullptr;
  WebKitWebView* main_view_ = nullptr;
  // When the main page was last loaded again after its process ended: main thread.
  std::optional<std::chrono::steady_clock::time_point> reloaded_after_page_end_;
  std::map<std::string, GtkWindow*, std::less<>> windows_;
  int next_popup_ = 1;
  std::vector<std::function<void(std::string_view, GtkWindow*)>> built_listeners_;

  std::atomic<int> exit_status_{0};
  ExitWork exit_work_;
  std::chrono::milliseconds exit_limit_{0};
  bool exiting_ = false;    // main thread
  bool loop_ending_ = false;  // main thread
  guint exit_timer_ = 0;      // main thread: the limit on the exit work, while it runs
};

// The webview of a window built by create_page_window; none for any other window.
WebKitWebView* page_window_view(GtkWindow* window);
// Loads address in a page window unless its navigation filter refuses it; false when window
// is not a page window.
bool load_in_page_window(GtkWindow* window, std::string_view address);

}  // namespace pommeray::platform
