/*
 * Builds the main window and its WebKitGTK view, carries events into the page and brings the
 * program to an orderly end. The constructor makes one web context, settings object and content
 * manager, and build_main_view makes each main view from them, so a replacement view keeps the
 * same scripts and channel. An event is turned into JSON in emit, posted to the main thread and
 * run as a script in the bridge world by deliver_event. Ending starts in begin_exit, which may
 * wait a limited time for registered work, and finishes in end_event_loop; a flag lets each act
 * once.
 */
#include "platform/webview_host.h"

#include <cstdio>
#include <string>
#include <utility>

#include "base/log.h"
#include "config/app_config.h"
#include "platform/gpu_rendering.h"
#include "platform/main_thread.h"
#include "platform/sender_check.h"
#include "platform/startup_marks.h"
#include "platform/webview_internal.h"
#include "platform/window_state.h"

namespace pommeray::platform {
namespace {

// An isolated script world shares the page's DOM but not its JavaScript globals, so the page's own
// scripts do not see the handler registered here. The relay script, the handler and deliver_event
// must all use this same world.
constexpr const char* kBridgeWorld = "pommeray-bridge";
// The signal detail after "::" in the constructor repeats this name as a literal; change both
// together, or the page's calls reach no handler.
constexpr const char* kChannelName = "druvo";

std::string app_origin_pattern() { return std::string(config::kAppOrigin) + "/*"; }

// A null world means the page's own. Scripts run in the top frame only, before the page's own
// scripts, and only on addresses under the app's origin. The caller owns the returned reference.
WebKitUserScript* page_script(std::string_view source, const char* world) {
  std::string pattern = app_origin_pattern();
  // A null-ended list that points into pattern, which therefore has to stay a local variable until
  // the script is made.
  const char* allow[] = {pattern.c_str(), nullptr};
  // A string_view need not end in a null character, which the C functions require, so the text is
  // copied.
  std::string text(source);
  return world ? webkit_user_script_new_for_world(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, allow, nullptr)
               : webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
}

void add_script(WebKitUserContentManager* manager, std::string_view source, const char* world) {
  if (source.empty()) return;
  WebKitUserScript* script = page_script(source, world);
  webkit_user_content_manager_add_script(manager, script);
  // The manager keeps its own reference; this drops the one page_script gave.
  webkit_user_script_unref(script);
}

// Loaded again at most once in this long, so a page that takes its process down as it loads
// does not do so over and over.
constexpr std::chrono::seconds kPageReloadSpacing{60};

}  // namespace

// options has been moved from by the time the body runs, so the body reads options_.
WebviewHost::WebviewHost(GtkApplication* app, HostOptions options, AssetServer assets, HostScripts scripts)
    : app_(app), options_(std::move(options)), assets_(std::move(assets)), scripts_(scripts) {
  // An automated run keeps its browsing data in memory, so it neither finds nor leaves anything on
  // disk. Otherwise a data directory of /d puts the cache in /d/cache.
  WebKitWebsiteDataManager* data =
      options_.automation
          ? webkit_website_data_manager_new_ephemeral()
          : webkit_website_data_manager_new("base-data-directory", options_.website_data_dir.c_str(),
                                            "base-cache-directory", (options_.website_data_dir + "/cache").c_str(),
                                            nullptr);
  context_ = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  // The browser's model keeps a large cache of resources no page uses any more, which the main
  // page's process filled through a day with answers it never asks for again (twice the growth
  // of this model's); this moderate one still keeps the map's tiles.
  webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  restore_egl();
  startup_mark("web context created");
  // The view is looked up at each call: none exists yet, automation may replace it, and closing
  // the window sets it to null.
  downloads_ = std::make_unique<PageDownloads>(context_, [this] { return main_view_; });

  std::string scheme(config::kAssetScheme);
  webkit_web_context_register_uri_scheme(context_, scheme.c_str(), on_scheme_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  // Secure keeps WebKit from treating the scheme's resources as mixed content; CORS-enabled lets
  // cross-origin requests to it be made under the usual CORS rules.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

  if (startup_marks_enabled()) {
    // WebKit emits this whenever it is about to launch a web process, so the handler also runs for
    // a process that replaces a crashed one.
    g_signal_connect(context_, "initialize-web-extensions",
                     G_CALLBACK(+[](WebKitWebContext*, gpointer) { startup_mark("web process started"); }), nullptr);
  }

  if (options_.automation) {
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started", G_CALLBACK(on_automation_started), this);
  }

  settings_ = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings_, options_.developer_tools);
  // Lets window.open reach the create signal even when no user gesture led to it.
  webkit_settings_set_javascript_can_open_windows_automatically(settings_, TRUE);
  // Compositing through software GL costs the web process about 100 MiB and start-up time.
  if (!options_.hardware_rendering)
    webkit_settings_set_hardware_acceleration_policy(settings_, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  main_content_ = webkit_user_content_manager_new();
  // The bridge and the link handling go into the page's own world, the relay into the world where
  // the channel is registered.
  add_script(main_content_, scripts_.bridge, nullptr);
  add_script(main_content_, scripts_.link_click, nullptr);
  add_script(main_content_, scripts_.relay, kBridgeWorld);
  webkit_user_content_manager_register_script_message_handler_with_reply(main_content_, kChannelName, kBridgeWorld);
  g_signal_connect(main_content_, "script-message-with-reply-received::druvo", G_CALLBACK(on_script_message), this);
}

WebviewHost::~WebviewHost() {
  // The timer goes first because its callback uses this host. Members are destroyed only after
  // this body, so without the explicit reset downloads_ would outlive our reference to its
  // context.
  if (exit_timer_ != 0) g_source_remove(exit_timer_);
  downloads_.reset();
  if (main_content_) g_object_unref(main_content_);
  if (settings_) g_object_unref(settings_);
  if (context_) g_object_unref(context_);
}

// The window goes blank when the page's process ends: the log says why, and a page whose process
// crashed or ran out of memory is loaded again in a new one.
void WebviewHost::on_page_process_end(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self) {
  const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED                 ? "it crashed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "it ran out of memory"
                                                                         : "the program ended it";
  base::log_line(std::string("[window] the main page's process ended: ") + why);
  // The program ended this process itself, so loading the page again would undo that.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  auto* host = static_cast<WebviewHost*>(self);
  const auto now = std::chrono::steady_clock::now();
  // After a reload at 0 s, an end at 59 s is left alone and one at 60 s is reloaded. Only a reload
  // sets the time, so a refused one does not lengthen the wait.
  if (host->reloaded_after_page_end_ && now - *host->reloaded_after_page_end_ < kPageReloadSpacing) {
    base::log_line("[window] the main page is not loaded again: its process ended twice within a minute");
    return;
  }
  host->reloaded_after_page_end_ = now;
  base::log_line("[window] loading the main page again");
  webkit_web_view_reload(view);
}

WebKitWebView* WebviewHost::build_main_view(bool controlled_by_automation) {
  // The context and the automation flag can be set only at construction, hence g_object_new with
  // properties. The new view has a floating reference, which the box takes over in
  // attach_main_view.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                            main_content_, "settings", settings_, "is-controlled-by-automation",
                                            controlled_by_automation, nullptr));
  g_signal_connect(view, "create", G_CALLBACK(on_create), this);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_main_view_policy), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_page_process_end), this);
  // Only a driver's view ends the program when it closes; a plain main view has no close handler
  // here.
  if (controlled_by_automation) g_signal_connect(view, "close", G_CALLBACK(on_main_view_close), this);
  return view;
}

// Needs main_box_ to exist. Destroying the old view also takes it out of the box, and later
// signals from it fail the comparison with main_view_ in the handlers.
void WebviewHost::attach_main_view(WebKitWebView* view) {
  if (main_view_) gtk_widget_destroy(GTK_WIDGET(main_view_));
  assembly_.forget_all();  // the calls of the view it replaces
  main_view_ = view;
  gtk_box_pack_end(GTK_BOX(main_box_), GTK_WIDGET(view), TRUE, TRUE, 0);
  gtk_widget_show(GTK_WIDGET(view));
}

void WebviewHost::create_configured_windows() {
  const auto& cfg = config::kMainWindow;
  GtkWidget* window = gtk_application_window_new(app_);
  main_window_ = GTK_WINDOW(window);
  gtk_window_set_title(main_window_, std::string(cfg.title).c_str());
  gtk_window_set_default_size(main_window_, cfg.width, cfg.height);
  gtk_widget_set_size_request(window, cfg.min_width, cfg.min_height);
  main_box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window), main_box_);
  // The box is shown by itself because the window is left hidden here; showing the window later
  // then shows its content too.
  gtk_widget_show(main_box_);
  windows_.emplace(std::string(cfg.label), main_window_);
  window_built(std::string(cfg.label), main_window_);
  // GTK destroys the view along with its window, so both pointers are cleared before the exit
  // begins; an event delivered while exit work runs then stops at the null test. The exit status
  // stays as it was.
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     auto* host = static_cast<WebviewHost*>(self);
                     host->windows_.erase(std::string(config::kMainWindow.label));
                     host->main_window_ = nullptr;
                     host->main_view_ = nullptr;
                     // The last window closed: the program ends, its work first.
                     host->begin_exit();
                   }),
                   this);

  attach_main_view(build_main_view(false));
  if (!options_.window_state_file.empty())
    track_window(main_window_, std::string(cfg.label), options_.window_state_file);

  startup_mark("main window created");
  std::string address = std::string(config::kAppOrigin) + "/" + std::string(cfg.url);
  // Loading starts last, when the view is attached and its handlers are connected.
  webkit_web_view_load_uri(main_view_, address.c_str());
  base::log_line("[window] main window created hidden");
}

// The map's transparent comparison takes a string_view without building a string. An unknown or
// closed label gives null, and the caller does not own the window.
GtkWindow* WebviewHost::window(std::string_view label) const {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second;
}

// The namespace is needed: without it the member would call itself without end.
void WebviewHost::post_to_main(std::function<void()> fn) { platform::post_to_main(std::move(fn)); }

// There is room for one piece of work; a later call replaces both it and its limit.
void WebviewHost::before_exit(ExitWork work, std::chrono::milliseconds limit) {
  exit_work_ = std::move(work);
  exit_limit_ = limit;
}

// The status is stored at once, so a request made while the exit is under way still changes it,
// although its begin_exit returns early.
void WebviewHost::request_exit(int status) {
  exit_status_.store(status);
  platform::post_to_main([this] { begin_exit(); });
}

// Both a destroyed window and request_exit lead here, and exiting_ lets only the first through.
// Window states are flushed before the work starts, so a work that uses up its limit cannot hold
// them back.
void WebviewHost::begin_exit() {
  if (exiting_ || app_ == nullptr) return;
  exiting_ = true;
  flush_window_states();
  if (!exit_work_) {
    end_event_loop();
    return;
  }
  // The loop runs on while the work ends, whether or not a window is left.
  g_application_hold(G_APPLICATION(app_));
  exit_timer_ = g_timeout_add(static_cast<guint>(exit_limit_.count()), +[](gpointer self) -> gboolean {
    auto* host = static_cast<WebviewHost*>(self);
    // Returning G_SOURCE_REMOVE already removes this timer, so its id is cleared first to keep
    // end_event_loop from removing it a second time.
    host->exit_timer_ = 0;
    base::log_line("[window] ending without waiting any longer for the work still running");
    host->end_event_loop();
    return G_SOURCE_REMOVE;
  }, this);
  // Completion is posted, so the loop ends on the main thread and after begin_exit has returned,
  // even if the work finishes at once. With a limit of 5000 ms, work done at 1200 ms ends the loop
  // and cancels the timer.
  exit_work_([this] { platform::post_to_main([this] { end_event_loop(); }); });
}

void WebviewHost::end_event_loop() {
  if (loop_ending_) return;
  loop_ending_ = true;
  // The limit must not outlive the wait it bounds: it would fire on a host that may be gone.
  if (exit_timer_ != 0) {
    g_source_remove(exit_timer_);
    exit_timer_ = 0;
  }
  // Balances the hold in begin_exit, which is taken only when there is exit work.
  if (exit_work_) g_application_release(G_APPLICATION(app_));
  g_application_quit(G_APPLICATION(app_));
}

// The payload becomes text on the calling thread, so the main thread receives only a string.
// Invalid UTF-8 is replaced instead of making dump throw.
void WebviewHost::emit(std::string_view event, Json payload) {
  Json message = {{"event", std::string(event)}, {"payload", std::move(payload)}};
  // ensure_ascii keeps the text a plain JS string literal whatever it carries.
  std::string envelope = message.dump(-1, ' ', true, Json::error_handler_t::replace);
  platform::post_to_main([this, envelope = std::move(envelope)] { deliver_event(envelope); });
}

// The view and its address are checked at delivery, since the page may have changed after emit. An
// event that finds no view or a refused address is dropped, not kept for later.
void WebviewHost::deliver_event(const std::string& envelope) {
  if (!main_view_) return;
  const char* address = webkit_web_view_get_uri(main_view_);
  if (!call_allowed(config::kMainWindow.label, address ? address : "")) return;
  // Encoding the envelope a second time makes it one quoted argument: {"event":"x"} becomes
  // "{\"event\":\"x\"}", which the relay receives as a string.
  std::string literal = Json(envelope).dump(-1, ' ', true, Json::error_handler_t::replace);
  // The guard makes the script do nothing on a page where the relay is not set.
  std::string script = "window.__druvoRelay && window.__druvoRelay.event(" + literal + ");";
  // No callback is given, so a script that fails goes unnoticed here.
  webkit_web_view_evaluate_javascript(main_view_, script.c_str(), static_cast<gssize>(script.size()), kBridgeWorld,
                                      nullptr, nullptr, nullptr, nullptr);
}

void WebviewHost::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* host = static_cast<WebviewHost*>(self);
  // A view that has been replaced must not clear the calls of its successor.
  if (view != host->main_view_) return;
  if (event == WEBKIT_LOAD_COMMITTED) {
    startup_mark("main page committed");
    // The page that was sending a long call is gone; its call would block later ones.
    host->assembly_.forget_all();
  }
  if (event != WEBKIT_LOAD_FINISHED) return;
  startup_mark("main page loaded");
  // Without query or fragment: a page's address may carry a one-time code.
  const char* address = webkit_web_view_get_uri(view);
  base::log_line("[window] main page loaded: " + internal::address_for_log(address ? address : ""));
  if (!host->options_.report_hydration) return;
  // Test builds only: the benchmark waits for the client router, which is set once hydrated.
  static constexpr const char* kWaitForHydration =
      "return await new Promise(function (resolve) {"
      "  var started = Date.now();"
      "  (function check() {"
      "    if (window.next && window.next.router) resolve(true);"
      "    else if (Date.now() - started > 60000) resolve(false);"
      "    else setTimeout(check, 5);"
      "  })();"
      "});";
  // The function runs in the page's own world, where window.next lives. It looks every 5 ms and
  // gives false after 60 seconds, in which case nothing is logged; value is null if the call
  // itself failed.
  webkit_web_view_call_async_javascript_function(
      view, kWaitForHydration, -1, nullptr, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer) {
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value && jsc_value_to_boolean(value)) {
          startup_mark("main page hydrated");
          base::log_line("[window] main page hydrated");
        }
        if (value) g_object_unref(value);
        if (error) g_error_free(error);
      },
      nullptr);
}

void WebviewHost::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  auto* host = static_cast<WebviewHost*>(self);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, host->options_.product_name.c_str());
  unsigned version[3] = {0, 0, 0};
  // Parts that cannot be read stay 0: "2.5" gives 2.5.0 and "1.4.2-beta" gives 1.4.2.
  std::sscanf(host->options_.version.c_str(), "%u.%u.%u", &version[0], &version[1], &version[2]);
  webkit_application_info_set_version(info, version[0], version[1], version[2]);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), self);
}

WebKitWebView* WebviewHost::on_automation_create_view(WebKitAutomationSession*, gpointer self) {
  auto* host = static_cast<WebviewHost*>(self);
  // Without the main window there is no box to hold a view, so the driver gets none.
  if (!host->main_window_) return nullptr;
  // The driver's view takes the main window's place, with the same context, scripts and channel.
  host->attach_main_view(host->build_main_view(true));
  return host->main_view_;
}

void WebviewHost::on_main_view_close(WebKitWebView* view, gpointer self) {
  auto* host = static_cast<WebviewHost*>(self);
  if (view != host->main_view_) return;
  // This runs the destroy handler, which clears main_view_ and begins the exit, so view must not
  // be used afterwards. The request below then sets the status to 0, and its own begin_exit does
  // nothing.
  if (host->main_window_) gtk_widget_destroy(GTK_WIDGET(host->main_window_));
  host->request_exit(0);
}

}  // namespace pommeray::platform
