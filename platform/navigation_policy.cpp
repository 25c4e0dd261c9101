// Where the webviews may go: new windows, popups, and the main view's top frame.
#include "platform/navigation_policy.h"

#include <string>

#include "base/ascii.h"
#include "base/log.h"
#include "config/app_config.h"
#include "config/capability.h"
#include "platform/opener.h"
#include "platform/sender_check.h"
#include "platform/webview_host.h"
#include "platform/webview_internal.h"

namespace pommeray::platform {
std::string address_scheme(std::string_view address) {
  std::size_t at = 0;
  while (at < address.size() && static_cast<unsigned char>(address[at]) <= 0x20) ++at;
  std::string scheme;
  for (; at < address.size(); ++at) {
    const char c = address[at];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool later = !scheme.empty() && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.');
    if (c == ':') return scheme;
    if (!letter && !later) return {};
    scheme.push_back(base::ascii_lower(c));
  }
  return {};
}

// The order decides: our own pages are let through before the scheme is looked at, so they are not
// sent to the browser even if served over http or https. An http address that openable_address
// turns down falls through to refuse. For "data:text/plain,hi" a clicked link gives download and a
// script's navigation gives refuse.
MainFrameNavigation main_frame_navigation(std::string_view address, bool by_link) {
  if (call_allowed(config::kMainWindow.label, address)) return MainFrameNavigation::proceed;
  const std::string scheme = address_scheme(address);
  if ((scheme == "http" || scheme == "https") && openable_address(address)) return MainFrameNavigation::open_outside;
  // Nothing from a data: address is shown in the main view; a link to one is a download. Any
  // other way there (a script setting the address) stays refused, as a look-alike page would.
  if (scheme == "data" && by_link) return MainFrameNavigation::download;
  return MainFrameNavigation::refuse;
}

bool left_to_subframes(std::string_view address) {
  const std::string_view document = address.substr(0, address.find_first_of("?#"));
  if (document == "about:blank" || document == "about:srcdoc") return true;
  constexpr std::string_view kBlob = "blob:";
  return address.starts_with(kBlob) && call_allowed(config::kMainWindow.label, address.substr(kBlob.size()));
}

// What a popup's destroy handler needs to take the window out of windows_. The signal connection
// owns it. The host is a plain pointer and must still be alive when the window is destroyed.
struct WebviewHost::Popup {
  WebviewHost* host;
  GtkWindow* window;
  std::string label;
};

// Returning nullptr tells WebKit that no view was made for the request, so the opening page gets
// no window back.
GtkWidget* WebviewHost::on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self) {
  GtkWidget* created = nullptr;
  static_cast<WebviewHost*>(self)->open_popup_or_address(view, action, &created);
  return created;
}

// Sorts a request for a new window three ways: an address the opener may take goes outside, one of
// our own pages gets an unrelated window, and an empty, about: or blob: address gets a view
// related to its parent. Only the last sets created; any other address opens nothing.
void WebviewHost::open_popup_or_address(WebKitWebView* parent, WebKitNavigationAction* action, GtkWidget** created) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  std::string address = request ? webkit_uri_request_get_uri(request) : "";
  std::string scheme = address_scheme(address);
  if (config::opener_scheme_allowed(scheme)) {
    open_address_later(address, [](std::optional<std::string> refused) {
      if (refused) base::log_line("[window] could not open a link: " + *refused);
    });
    return;
  }
  if (call_allowed(config::kMainWindow.label, address)) {
    // One of our own pages: a window of its own, unrelated to the main view, so it has
    // neither the desktop object nor the channel. The opener gets no handle on it.
    WebKitWebView* view = new_popup_view(nullptr);
    webkit_web_view_load_uri(view, address.c_str());
    // Shown by hand: this view is not returned to WebKit as the new window, so no ready-to-show
    // can be counted on.
    gtk_widget_show_all(gtk_widget_get_toplevel(GTK_WIDGET(view)));
    return;
  }
  // No load here: WebKit itself loads the address into the view it is handed, and shows it through
  // ready-to-show.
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
    // A fresh content manager carries no scripts or message handlers from the main view. The new
    // view takes its own reference, so ours is dropped after construction.
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                        content, "settings", settings_, "is-controlled-by-automation",
                                        options_.automation, nullptr));
    g_object_unref(content);
  }
  // Windows opened from a popup pass through the same sorting as those opened from the main view.
  g_signal_connect(view, "create", G_CALLBACK(on_create), this);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1024, 768);
  gtk_window_set_title(GTK_WINDOW(window), std::string(config::kMainWindow.title).c_str());
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // The counter goes up with each popup and labels are not reused: with next_popup_ at 3 this one
  // is "popup-3" and the next "popup-4".
  auto* popup = new Popup{this, GTK_WINDOW(window), "popup-" + std::to_string(next_popup_++)};
  windows_.emplace(popup->label, popup->window);
  // The handler runs first and uses the label; the connection's destroy function deletes the Popup
  // afterwards. Freeing it in the handler as well would free it twice.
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
                     // A page without a title keeps the title the window already has, at first the
                     // main window's.
                     if (title && *title) gtk_window_set_title(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(v))), title);
                   }),
                   nullptr);
  return view;
}

// Connected to related popups only. It stops a navigation to one of our own pages, since such a
// view shares the main view's content manager. FALSE leaves the decision to WebKit, as for the
// about: and blob: addresses these windows open with.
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

gboolean WebviewHost::on_main_view_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                          WebKitPolicyDecisionType type, gpointer) {
  // New windows are the "create" handler's; responses are left as they come.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  const std::string address = uri ? uri : "";
  // Has to come before main_frame_navigation, which has no case for about: addresses and would
  // refuse the pages' own empty frames.
  if (left_to_subframes(address)) return FALSE;
  // A script that sets the location is not reported as a clicked link, so a data: address reached
  // that way is refused.
  const bool by_link = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  switch (main_frame_navigation(address, by_link)) {
    case MainFrameNavigation::proceed:
      return FALSE;
    case MainFrameNavigation::open_outside:
      base::log_line("[window] the main view stays on the app; the default browser is asked to show " +
                     internal::address_for_log(address));
      open_address_later(address, [](std::optional<std::string> refused) {
        if (refused) base::log_line("[window] could not open an address outside the app: " + *refused);
      });
      break;
    case MainFrameNavigation::download:
      // A link with the download attribute looks like any other link here.
      webkit_policy_decision_download(decision);
      // The decision is already made, so this returns here instead of breaking to the ignore
      // below.
      return TRUE;
    case MainFrameNavigation::refuse:
      base::log_line("[window] the main view stays on the app; not going to " + internal::address_for_log(address));
      break;
  }
  // Reached for open_outside and refuse alike: in both the main view stays where it is.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace pommeray::platform
