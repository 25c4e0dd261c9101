/*
 * Acts on the webview host's windows, finding each one afresh by its label at every call, so no
 * window pointer is stored here between calls. A label without a window makes an operation do
 * nothing or answer false. Close rules take a second path: they are kept per label, attached at
 * once to a window that exists, and attached again by a listener on the host when a window of that
 * label is built.
 */
#include "platform/host_windows.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/log.h"

namespace pommeray::platform {
namespace {

// The webview inside a window: its content, or within the box that holds it.
WebKitWebView* web_view_in(GtkWidget* widget) {
  // Goes depth first through nested containers and ends at the first webview; null in gives null
  // out.
  if (widget == nullptr) return nullptr;
  if (WEBKIT_IS_WEB_VIEW(widget)) return WEBKIT_WEB_VIEW(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  WebKitWebView* found = nullptr;
  for (GList* child = children; child != nullptr && found == nullptr; child = child->next)
    found = web_view_in(GTK_WIDGET(child->data));
  // The list is ours to free, the widgets in it are not.
  g_list_free(children);
  return found;
}

void log_window(std::string_view label, std::string_view what) {
  base::log_line("[window] " + std::string(label) + " window " + std::string(what));
}

using CloseRule = std::shared_ptr<std::function<bool()>>;

// GTK takes TRUE as handled and keeps the window, so a rule's true, meaning it may close, turns
// into FALSE. With several rules on one window, the first that keeps it open ends the emission and
// the later ones are not asked.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  // Nothing may unwind into GTK; a failing rule leaves the window open.
  try {
    return (**static_cast<CloseRule*>(data))() ? FALSE : TRUE;
  } catch (const std::exception& e) {
    base::log_line(std::string("[window] a close request could not be handled: ") + e.what());
  } catch (...) {
    base::log_line("[window] a close request could not be handled");
  }
  return TRUE;
}

// Each connection owns a heap copy of the shared pointer, deleted when the handler is disconnected
// or the window goes; the rule itself lives on in by_label.
void attach(GtkWindow* window, const CloseRule& rule) {
  g_signal_connect_data(window, "delete-event", G_CALLBACK(on_delete), new CloseRule(rule),
                        +[](gpointer data, GClosure*) { delete static_cast<CloseRule*>(data); }, G_CONNECT_DEFAULT);
}

}  // namespace

struct HostWindows::CloseRules {
  std::map<std::string, std::vector<CloseRule>, std::less<>> by_label;
};

bool HostWindows::exists(std::string_view label) const { return host_.window(label) != nullptr; }

bool HostWindows::show(std::string_view label) {
  GtkWindow* window = host_.window(label);
  if (window == nullptr) return false;
  // The window may be minimised, hidden or behind others; the three calls undo these in turn.
  gtk_window_deiconify(window);
  gtk_widget_show(GTK_WIDGET(window));
  gtk_window_present(window);
  log_window(label, "shown");
  return true;
}

void HostWindows::hide(std::string_view label) {
  GtkWindow* window = host_.window(label);
  if (window == nullptr) return;
  gtk_widget_hide(GTK_WIDGET(window));
  log_window(label, "hidden");
}

void HostWindows::minimise(std::string_view label) {
  GtkWindow* window = host_.window(label);
  if (window == nullptr) return;
  gtk_window_iconify(window);
  log_window(label, "minimised");
}

bool HostWindows::set_zoom(std::string_view label, double factor) {
  GtkWindow* window = host_.window(label);
  WebKitWebView* view = window != nullptr ? web_view_in(GTK_WIDGET(window)) : nullptr;
  // Also false when the window exists but holds no webview.
  if (view == nullptr) return false;
  webkit_web_view_set_zoom_level(view, factor);
  return true;
}

void HostWindows::reload(std::string_view label) {
  GtkWindow* window = host_.window(label);
  if (window == nullptr) return;
  if (WebKitWebView* view = web_view_in(GTK_WIDGET(window))) webkit_web_view_reload(view);
}

bool HostWindows::on_close_request(std::string_view label, std::function<bool()> decide) {
  // One listener serves all labels: it reads the shared map at each build, so rules added later
  // count too.
  if (!close_rules_) {
    close_rules_ = std::make_shared<CloseRules>();
    // The rules outlive this object for as long as the host may build windows.
    host_.on_window_built([rules = close_rules_](std::string_view built, GtkWindow* window) {
      auto it = rules->by_label.find(built);
      if (it == rules->by_label.end()) return;
      for (const auto& rule : it->second) attach(window, rule);
    });
  }
  auto rule = std::make_shared<std::function<bool()>>(std::move(decide));
  close_rules_->by_label[std::string(label)].push_back(rule);
  GtkWindow* window = host_.window(label);
  if (window == nullptr) return false;
  attach(window, rule);
  return true;
}

}  // namespace pommeray::platform
