// Windows that show an outside page: a web context and browsing data of their own, the one
// initialization script, the navigation filter, and nothing of the main window's.
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "base/log.h"
#include "platform/download_refusal.h"
#include "platform/main_thread.h"
#include "platform/webview_host.h"
#include "platform/webview_internal.h"
#include "platform/window_state.h"

#ifdef POMMERAY_TEST_HOOKS
#include "platform/page_network_hooks.h"
#endif

namespace pommeray::platform {
namespace {

// Keys of the data hung on each page window. create_page_window sets both, and the destroy handler
// clears both, so a window with a view also has its filter.
constexpr const char* kPageViewKey = "pommeray-page-view";
constexpr const char* kPageFilterKey = "pommeray-page-filter";

// Shared by the window and its policy handler, each through a shared_ptr of its own, so either may
// go first.
struct PageFilter {
  std::string label;
  std::function<bool(std::string_view)> allow;
};

bool allowed(const PageFilter& filter, const std::string& address) {
  // Nothing may unwind into WebKit; a filter that fails lets nothing through.
  try {
    return filter.allow(address);
  } catch (const std::exception& e) {
    base::log_line("[window] the " + filter.label + " window's navigation filter failed: " + e.what());
  } catch (...) {
    base::log_line("[window] the " + filter.label + " window's navigation filter failed");
  }
  return false;
}

gboolean on_page_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer data) {
  // FALSE leaves the decision to WebKit. The filter judges where a frame goes, not what the server
  // sends back.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);  // a page window opens no windows
    return TRUE;
  }
  const auto& filter = **static_cast<std::shared_ptr<PageFilter>*>(data);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  // A request without an address is put to the filter as empty text, not let through unasked.
  const std::string address = uri ? uri : "";
  if (allowed(filter, address)) return FALSE;
  base::log_line("[window] the " + filter.label + " window stays where it is; not going to " +
                 internal::address_for_log(address));
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Asked before WebKit sees the address: WebKit connects to the host of an address it is told
// to load before it asks the policy.
void load_if_allowed(WebKitWebView* view, const PageFilter& filter, const std::string& address) {
  if (!allowed(filter, address)) {
    base::log_line("[window] the " + filter.label + " window stays where it is; not going to " +
                   internal::address_for_log(address));
    return;
  }
  webkit_web_view_load_uri(view, address.c_str());
}

// Null tells WebKit that no view was made, so a script's attempt to open a window yields none.
GtkWidget* on_page_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

void add_init_script(WebKitUserContentManager* content, const std::string& source) {
  if (source.empty()) return;
  // The page's own world, every frame, before the page's scripts.
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

// The caller owns the returned context. Storage, cookies and cache all lie under data_dir, so
// windows with different folders share no sign-in.
WebKitWebContext* page_context(const std::string& label, const std::string& data_dir) {
  const std::string cache = (std::filesystem::path(data_dir) / "cache").string();
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                                                   "base-cache-directory", cache.c_str(), nullptr);
  // Cookies live in memory unless given a file; the sign-in must outlive the window.
  const std::string cookies = (std::filesystem::path(data_dir) / "cookies.sqlite").string();
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data), cookies.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
#ifdef POMMERAY_TEST_HOOKS
  // Set on the data manager before a context uses it, so no request goes out ahead of the proxy.
  apply_test_page_proxy(data);
#endif
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  // The context holds its own reference to the data manager.
  g_object_unref(data);
#ifdef POMMERAY_TEST_HOOKS
  apply_test_page_certificate(context);
#endif
  // Nobody looks at a hidden window that reloads itself; an outside page drops no files.
  refuse_downloads(context, label + " window");
  return context;
}

}  // namespace

// The view is borrowed from the window. Null for a null window, for one not built by
// create_page_window, and for one being destroyed.
WebKitWebView* page_window_view(GtkWindow* window) {
  if (window == nullptr) return nullptr;
  return static_cast<WebKitWebView*>(g_object_get_data(G_OBJECT(window), kPageViewKey));
}

// True means only that the window has a page view: an address the filter refuses is logged, the
// page stays, and the result is still true.
bool load_in_page_window(GtkWindow* window, std::string_view address) {
  WebKitWebView* view = page_window_view(window);
  if (view == nullptr) return false;
  // Not null here, because the filter is set and cleared together with the view.
  const auto* filter = static_cast<std::shared_ptr<PageFilter>*>(g_object_get_data(G_OBJECT(window), kPageFilterKey));
  load_if_allowed(view, **filter, std::string(address));
  return true;
}

void WebviewHost::on_window_built(std::function<void(std::string_view, GtkWindow*)> fn) {
  built_listeners_.push_back(std::move(fn));
}

void WebviewHost::window_built(const std::string& label, GtkWindow* window) {
  // Looping over the member itself would break if a listener's call to on_window_built made the
  // vector grow; a listener added now hears of the next window.
  const auto listeners = built_listeners_;  // a listener may add another
  for (const auto& listener : listeners) listener(label, window);
}

// Builds everything hidden and starts the first load last. None also means that the label already
// had a window, in which case the rest of spec is not looked at, not even for missing fields.
std::optional<std::string> WebviewHost::create_page_window(const PageWindowSpec& spec) {
  if (!on_main_thread()) return "page windows are built on the main thread";
  if (window(spec.label) != nullptr) return std::nullopt;
  if (spec.label.empty()) return "a page window needs a label";
  if (spec.data_dir.empty()) return "a page window needs a browsing data folder of its own";
  // An empty std::function would throw when called, and allowed would then refuse every address,
  // so it is turned away here with a clear reason.
  if (!spec.allow_navigation) return "a page window needs a navigation filter";

  WebKitWebContext* context = page_context(spec.label, spec.data_dir);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  add_init_script(content, spec.init_script);
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, options_.developer_tools);
  // As the main view: this process has no GL to composite with.
  if (!options_.hardware_rendering)
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // The view keeps its context, content manager and settings; ours go.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, "settings", settings, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  g_object_unref(context);

  auto filter = std::make_shared<PageFilter>(PageFilter{spec.label, spec.allow_navigation});
  // The handler's data is a heap-allocated shared_ptr, deleted with the closure, so the filter
  // lives as long as the view can ask it.
  g_signal_connect_data(view, "decide-policy", G_CALLBACK(on_page_policy), new std::shared_ptr<PageFilter>(filter),
                        +[](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<PageFilter>*>(data); },
                        G_CONNECT_DEFAULT);
  g_signal_connect(view, "create", G_CALLBACK(on_page_create), nullptr);

  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto* window = GTK_WINDOW(widget);
  gtk_window_set_title(window, spec.title.c_str());
  gtk_window_set_default_size(window, spec.width, spec.height);
  // The size request acts as the window's minimum size; the default size above is only where it
  // starts.
  gtk_widget_set_size_request(widget, spec.min_width, spec.min_height);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_container_add(GTK_CONTAINER(widget), GTK_WIDGET(view));
  // Only the view is shown. The window itself stays hidden until somebody shows it, and the view
  // then appears with it.
  gtk_widget_show(GTK_WIDGET(view));
  // No reference is taken: the window holds the view as its child, and the destroy handler clears
  // this pointer.
  g_object_set_data(G_OBJECT(window), kPageViewKey, view);
  g_object_set_data_full(G_OBJECT(window), kPageFilterKey, new std::shared_ptr<PageFilter>(filter),
                         +[](gpointer data) { delete static_cast<std::shared_ptr<PageFilter>*>(data); });

  windows_.emplace(spec.label, window);
  struct Entry {
    // Borrowed: the host must still exist when the window is destroyed.
    WebviewHost* host;
    std::string label;
  };
  g_signal_connect_data(
      widget, "destroy", G_CALLBACK(+[](GtkWidget* gone, gpointer data) {
        auto* entry = static_cast<Entry*>(data);
        // Others may still hold a reference to the destroyed window; from here page_window_view
        // gives them null and not a dead view.
        g_object_set_data(G_OBJECT(gone), kPageViewKey, nullptr);
        g_object_set_data(G_OBJECT(gone), kPageFilterKey, nullptr);
        auto& windows = entry->host->windows_;
        auto it = windows.find(entry->label);
        // The entry goes only if it still names this window, so one registered later under the
        // same label is kept.
        if (it != windows.end() && GTK_WIDGET(it->second) == gone) windows.erase(it);
      }),
      new Entry{this, spec.label}, +[](gpointer data, GClosure*) { delete static_cast<Entry*>(data); },
      G_CONNECT_DEFAULT);
  if (!options_.window_state_file.empty()) track_window(window, spec.label, options_.window_state_file);
  // Listeners run before the first load, so what they attach to the window is in place when the
  // page starts.
  window_built(spec.label, window);

  base::log_line("[window] " + spec.label + " window created hidden");
  // If the filter refuses the first address, the window is still built and kept, with nothing
  // loaded, and the result is still none.
  load_if_allowed(view, *filter, spec.url);
  return std::nullopt;
}

}  // namespace pommeray::platform
