#include "platform/webview_host.h"

#include <libsoup/soup.h>

#include <cstdio>
#include <string>
#include <utility>

#include "base/log.h"
#include "config/app_config.h"
#include "config/capability.h"
#include "platform/channel_message.h"
#include "platform/main_thread.h"
#include "platform/opener.h"
#include "platform/sender_check.h"
#include "platform/window_state.h"

namespace pommeray::platform {
namespace {

constexpr const char* kBridgeWorld = "pommeray-bridge";
constexpr const char* kChannelName = "druvo";

std::string app_origin_pattern() { return std::string(config::kAppOrigin) + "/*"; }

// One pending answer of the channel. WebKit's reply object must be used on the main thread.
class ScriptReply final : public Reply {
 public:
  ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context, std::int64_t id)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))), id_(id) {}
  ~ScriptReply() override {
    // The last reference may drop on a worker thread; WebKit objects are released on main.
    auto* reply = reply_;
    auto* context = context_;
    auto release = [reply, context] {
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    };
    if (on_main_thread()) release();
    else post_to_main(release);
  }
  ScriptReply(const ScriptReply&) = delete;
  ScriptReply& operator=(const ScriptReply&) = delete;

  void resolve(Json value) override { answer(true, std::move(value)); }
  void reject(Json value) override { answer(false, std::move(value)); }

 private:
  void answer(bool ok, Json value) {
    if (answered_.exchange(true)) return;
    auto text = answer_envelope(id_, ok, value);
    auto* reply = webkit_script_message_reply_ref(reply_);
    auto* context = JSC_CONTEXT(g_object_ref(context_));
    auto send = [reply, context, text = std::move(text)] {
      JSCValue* js = jsc_value_new_string(context, text.c_str());
      webkit_script_message_reply_return_value(reply, js);
      g_object_unref(js);
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    };
    if (on_main_thread()) send();
    else post_to_main(std::move(send));
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  std::int64_t id_;
  std::atomic<bool> answered_{false};
};

WebKitUserScript* page_script(std::string_view source, const char* world) {
  std::string pattern = app_origin_pattern();
  const char* allow[] = {pattern.c_str(), nullptr};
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
  webkit_user_script_unref(script);
}

std::string text_arg(const Json& args, const char* key) {
  auto it = args.find(key);
  return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string scheme_of(std::string_view address) {
  GUri* uri = g_uri_parse(std::string(address).c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return {};
  std::string scheme = g_uri_get_scheme(uri);
  g_uri_unref(uri);
  for (auto& c : scheme) c = static_cast<char>(g_ascii_tolower(c));
  return scheme;
}

}  // namespace

struct WebviewHost::Popup {
  WebviewHost* host;
  GtkWindow* window;
  std::string label;
};

WebviewHost::WebviewHost(GtkApplication* app, HostOptions options, AssetServer assets, HostScripts scripts)
    : app_(app), options_(std::move(options)), assets_(std::move(assets)), scripts_(scripts) {
  WebKitWebsiteDataManager* data =
      options_.automation
          ? webkit_website_data_manager_new_ephemeral()
          : webkit_website_data_manager_new("base-data-directory", options_.website_data_dir.c_str(),
                                            "base-cache-directory", (options_.website_data_dir + "/cache").c_str(),
                                            nullptr);
  context_ = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);

  std::string scheme(config::kAssetScheme);
  webkit_web_context_register_uri_scheme(context_, scheme.c_str(), on_scheme_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

  if (options_.automation) {
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started", G_CALLBACK(on_automation_started), this);
  }

  settings_ = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings_, options_.developer_tools);
  webkit_settings_set_javascript_can_open_windows_automatically(settings_, TRUE);

  main_content_ = webkit_user_content_manager_new();
  add_script(main_content_, scripts_.bridge, nullptr);
  add_script(main_content_, scripts_.link_click, nullptr);
  add_script(main_content_, scripts_.relay, kBridgeWorld);
  webkit_user_content_manager_register_script_message_handler_with_reply(main_content_, kChannelName, kBridgeWorld);
  g_signal_connect(main_content_, "script-message-with-reply-received::druvo", G_CALLBACK(on_script_message), this);
}

WebviewHost::~WebviewHost() {
  if (main_content_) g_object_unref(main_content_);
  if (settings_) g_object_unref(settings_);
  if (context_) g_object_unref(context_);
}

WebKitWebView* WebviewHost::build_main_view(bool controlled_by_automation) {
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                            main_content_, "settings", settings_, "is-controlled-by-automation",
                                            controlled_by_automation, nullptr));
  g_signal_connect(view, "create", G_CALLBACK(on_create), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  if (controlled_by_automation) g_signal_connect(view, "close", G_CALLBACK(on_main_view_close), this);
  return view;
}

void WebviewHost::attach_main_view(WebKitWebView* view) {
  if (main_view_) gtk_widget_destroy(GTK_WIDGET(main_view_));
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
  gtk_widget_show(main_box_);
  windows_.emplace(std::string(cfg.label), main_window_);
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     auto* host = static_cast<WebviewHost*>(self);
                     host->windows_.erase(std::string(config::kMainWindow.label));
                     host->main_window_ = nullptr;
                     host->main_view_ = nullptr;
                   }),
                   this);

  attach_main_view(build_main_view(false));
  if (!options_.window_state_file.empty())
    track_window(main_window_, std::string(cfg.label), options_.window_state_file);

  std::string address = std::string(config::kAppOrigin) + "/" + std::string(cfg.url);
  webkit_web_view_load_uri(main_view_, address.c_str());
  base::log_line("[window] main window created hidden");
}

void WebviewHost::show_main_window() {
  if (!main_window_) return;
  gtk_window_present(main_window_);
  base::log_line("[window] main window shown");
}

GtkWindow* WebviewHost::window(std::string_view label) const {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second;
}

void WebviewHost::post_to_main(std::function<void()> fn) { platform::post_to_main(std::move(fn)); }

void WebviewHost::request_exit(int status) {
  exit_status_.store(status);
  platform::post_to_main([app = app_] {
    flush_window_states();
    g_application_quit(G_APPLICATION(app));
  });
}

void WebviewHost::emit(std::string_view event, Json payload) {
  Json message = {{"event", std::string(event)}, {"payload", std::move(payload)}};
  // ensure_ascii keeps the text a plain JS string literal whatever it carries.
  std::string envelope = message.dump(-1, ' ', true, Json::error_handler_t::replace);
  platform::post_to_main([this, envelope = std::move(envelope)] { deliver_event(envelope); });
}

void WebviewHost::deliver_event(const std::string& envelope) {
  if (!main_view_) return;
  const char* address = webkit_web_view_get_uri(main_view_);
  if (!call_allowed(config::kMainWindow.label, address ? address : "")) return;
  std::string literal = Json(envelope).dump(-1, ' ', true, Json::error_handler_t::replace);
  std::string script = "window.__druvoRelay && window.__druvoRelay.event(" + literal + ");";
  webkit_web_view_evaluate_javascript(main_view_, script.c_str(), static_cast<gssize>(script.size()), kBridgeWorld,
                                      nullptr, nullptr, nullptr, nullptr);
}

gboolean WebviewHost::on_script_message(WebKitUserContentManager* manager, JSCValue* message,
                                        WebKitScriptMessageReply* reply, gpointer self) {
  // Nothing may unwind into WebKit's C callback.
  try {
    static_cast<WebviewHost*>(self)->take_call(manager, message, reply);
  } catch (const std::exception& e) {
    base::log_line(std::string("[window] a call of the page could not be taken: ") + e.what());
  }
  return TRUE;
}

void WebviewHost::take_call(WebKitUserContentManager* manager, JSCValue* message, WebKitScriptMessageReply* reply) {
  std::string text;
  if (jsc_value_is_string(message)) {
    char* raw = jsc_value_to_string(message);
    text = raw ? raw : "";
    g_free(raw);
  }
  auto parsed = parse_channel_message(text);
  const std::int64_t id = parsed ? parsed->id : recover_call_id(text);
  auto answer = std::make_shared<ScriptReply>(reply, jsc_value_get_context(message), id);

  // Only the main window's own pages reach the channel; the content manager is theirs alone,
  // and the handler lives in a script world that only our relay on the app's origin can use.
  const char* address = main_view_ ? webkit_web_view_get_uri(main_view_) : nullptr;
  if (manager != main_content_ || !call_allowed(config::kMainWindow.label, address ? address : "")) {
    answer->reject("This window may not call the desktop side.");
    return;
  }
  if (!parsed) {
    answer->reject("The desktop side could not read this call.");
    return;
  }

  Invocation call{parsed->command, std::move(parsed->args), answer, std::move(parsed->repeated_keys)};
  if (config::is_framework_command(call.command)) {
    if (!run_framework_command(call)) call.reply->reject("Command " + call.command + " not found");
    return;
  }
  std::string name = call.command;
  auto reply_handle = call.reply;
  if (!commands_ || !commands_(std::move(call))) reply_handle->reject("Command " + name + " not found");
}

bool WebviewHost::run_framework_command(const Invocation& call) {
  switch (config::permission_for(call.command)) {
    case config::Permission::unknown:
      return false;
    case config::Permission::refused:
      call.reply->reject(call.command + " not allowed. The main window's capability does not grant it.");
      return true;
    case config::Permission::granted:
      break;
  }
  const std::string& name = call.command;
  const char* first_key = name == "plugin:opener|open_url" ? "url"
                          : name.starts_with("plugin:event|") ? "event"
                                                              : nullptr;
  if (call.bytes_payload() && first_key) {
    call.reply->reject("command " + name + " expected a value for key " + first_key +
                       " but the IPC call used a bytes payload");
    return true;
  }
  static const Json kNoArgs = Json::object();
  const Json& args = call.args ? *call.args : kNoArgs;
  if (name == "plugin:app|name") call.reply->resolve(options_.product_name);
  else if (name == "plugin:app|version") call.reply->resolve(options_.version);
  else if (name == "plugin:app|identifier") call.reply->resolve(options_.identifier);
  else if (name == "plugin:app|framework_version") {
    call.reply->resolve(std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) +
                        "." + std::to_string(webkit_get_micro_version()));
  } else if (name == "plugin:event|emit" || name == "plugin:event|emit_to") {
    std::string event = text_arg(args, "event");
    if (event.empty()) {
      call.reply->reject("command " + name + " missing required key event");
      return true;
    }
    emit(event, args.contains("payload") ? args["payload"] : Json());
    call.reply->resolve(nullptr);
  } else if (name == "plugin:opener|open_url") {
    auto url = args.find("url");
    if (url == args.end() || !url->is_string()) {
      call.reply->reject("command " + name + " missing required key url");
      return true;
    }
    if (auto with = args.find("with"); with != args.end() && !with->is_null()) {
      call.reply->reject("Opening an address with a chosen program is not allowed.");
      return true;
    }
    auto refused = open_address(url->get<std::string>());
    if (refused) call.reply->reject(*refused);
    else call.reply->resolve(nullptr);
  } else {
    return false;  // granted, but nothing of this front end calls it
  }
  return true;
}

GtkWidget* WebviewHost::on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self) {
  GtkWidget* created = nullptr;
  static_cast<WebviewHost*>(self)->open_popup_or_address(view, action, &created);
  return created;
}

void WebviewHost::open_popup_or_address(WebKitWebView* parent, WebKitNavigationAction* action, GtkWidget** created) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  std::string address = request ? webkit_uri_request_get_uri(request) : "";
  std::string scheme = scheme_of(address);
  if (config::opener_scheme_allowed(scheme)) {
    if (auto refused = open_address(address)) base::log_line("[window] could not open a link: " + *refused);
    return;
  }
  if (call_allowed(config::kMainWindow.label, address)) {
    // One of our own pages: a window of its own, unrelated to the main view, so it has
    // neither the desktop object nor the channel. The opener gets no handle on it.
    WebKitWebView* view = new_popup_view(nullptr);
    webkit_web_view_load_uri(view, address.c_str());
    gtk_widget_show_all(gtk_widget_get_toplevel(GTK_WIDGET(view)));
    return;
  }
  if (address.empty() || scheme == "about" || scheme == "blob") *created = GTK_WIDGET(new_popup_view(parent));
}

WebKitWebView* WebviewHost::new_popup_view(WebKitWebView* related) {
  WebKitWebView* view;
  if (related) {
    // WebKit gives a related view its parent's content manager, so this window must never
    // show one of our own pages: the relay would be injected there.
    view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "settings", settings_,
                                        "is-controlled-by-automation",
                                        webkit_web_view_is_controlled_by_automation(related), nullptr));
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_popup_policy), this);
  } else {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                        content, "settings", settings_, "is-controlled-by-automation",
                                        options_.automation, nullptr));
    g_object_unref(content);
  }
  g_signal_connect(view, "create", G_CALLBACK(on_create), this);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1024, 768);
  gtk_window_set_title(GTK_WINDOW(window), std::string(config::kMainWindow.title).c_str());
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  auto* popup = new Popup{this, GTK_WINDOW(window), "popup-" + std::to_string(next_popup_++)};
  windows_.emplace(popup->label, popup->window);
  g_signal_connect_data(
      window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
        auto* p = static_cast<Popup*>(data);
        p->host->windows_.erase(p->label);
      }),
      popup, +[](gpointer data, GClosure*) { delete static_cast<Popup*>(data); }, G_CONNECT_DEFAULT);
  g_signal_connect(view, "ready-to-show", G_CALLBACK(+[](WebKitWebView* v, gpointer) {
                     gtk_widget_show_all(gtk_widget_get_toplevel(GTK_WIDGET(v)));
                   }),
                   nullptr);
  g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView* v, gpointer) {
                     gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(v)));
                   }),
                   nullptr);
  g_signal_connect(view, "notify::title", G_CALLBACK(+[](WebKitWebView* v, GParamSpec*, gpointer) {
                     const char* title = webkit_web_view_get_title(v);
                     if (title && *title) gtk_window_set_title(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(v))), title);
                   }),
                   nullptr);
  return view;
}

gboolean WebviewHost::on_popup_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                      gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* address = request ? webkit_uri_request_get_uri(request) : nullptr;
  if (!address || !call_allowed(config::kMainWindow.label, address)) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void WebviewHost::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* host = static_cast<WebviewHost*>(self);
  if (event != WEBKIT_LOAD_FINISHED || view != host->main_view_) return;
  // Without query or fragment: a page's address may carry a one-time code.
  std::string_view address = webkit_web_view_get_uri(view) ? webkit_web_view_get_uri(view) : "";
  address = address.substr(0, address.find_first_of("?#"));
  base::log_line("[window] main page loaded: " + std::string(address));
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
  webkit_web_view_call_async_javascript_function(
      view, kWaitForHydration, -1, nullptr, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer) {
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value && jsc_value_to_boolean(value)) base::log_line("[window] main page hydrated");
        if (value) g_object_unref(value);
        if (error) g_error_free(error);
      },
      nullptr);
}

void WebviewHost::on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
  auto* host = static_cast<WebviewHost*>(self);
  const char* address = webkit_uri_scheme_request_get_uri(request);
  // Relaxed and still encoded: a malformed escape in a path gets the root page, not an error.
  GUri* uri = g_uri_parse(address, static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_PARSE_RELAXED), nullptr);
  bool ours = uri && g_uri_get_host(uri) && std::string_view(g_uri_get_host(uri)) == config::kAssetHost &&
              g_uri_get_port(uri) == -1;
  // The path goes to the lookup as it came (still percent-encoded); the lookup decodes it once.
  std::string path;
  if (uri) {
    path = g_uri_get_path(uri);
    g_uri_unref(uri);
  }
  std::optional<AssetAnswer> answer = ours ? host->assets_(path) : std::nullopt;
  if (!answer) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not served by this program.");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  bool head = method && std::string_view(method) == "HEAD";
  gsize size = head ? 0 : answer->body.size();
  auto* body = new std::string(std::move(answer->body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), size, +[](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response, answer->media_type.c_str());
  // WebKit does not expose the type set above to fetch(); the client router reads this one.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", answer->media_type.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  if (answer->policy) soup_message_headers_append(headers, "Content-Security-Policy", answer->policy->c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void WebviewHost::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  auto* host = static_cast<WebviewHost*>(self);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, host->options_.product_name.c_str());
  unsigned version[3] = {0, 0, 0};
  std::sscanf(host->options_.version.c_str(), "%u.%u.%u", &version[0], &version[1], &version[2]);
  webkit_application_info_set_version(info, version[0], version[1], version[2]);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), self);
}

WebKitWebView* WebviewHost::on_automation_create_view(WebKitAutomationSession*, gpointer self) {
  auto* host = static_cast<WebviewHost*>(self);
  if (!host->main_window_) return nullptr;
  // The driver's view takes the main window's place, with the same context, scripts and channel.
  host->attach_main_view(host->build_main_view(true));
  return host->main_view_;
}

void WebviewHost::on_main_view_close(WebKitWebView* view, gpointer self) {
  auto* host = static_cast<WebviewHost*>(self);
  if (view != host->main_view_) return;
  if (host->main_window_) gtk_widget_destroy(GTK_WIDGET(host->main_window_));
  host->request_exit(0);
}

}  // namespace pommeray::platform
