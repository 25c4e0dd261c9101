/*
 * Turns a MenuBar description into GTK widgets at the top of a window's content box.
 * attach_menu_bar builds the whole tree first, with add_entry making each item and
 * parse_accelerator reading its shortcut, and touches the window only once every entry has
 * succeeded. Items with an id report through one shared handler, while the full-screen item acts
 * on the window directly.
 */
#include "platform/window_menu.h"

#include <exception>
#include <memory>
#include <utility>

#include "base/log.h"

namespace pommeray::platform {
namespace {

using ItemHandler = std::shared_ptr<std::function<void(const std::string&)>>;

// What an item's activate signal carries: its own id and a share of the one handler. The signal
// connection owns it and deletes it when its closure goes.
struct Chosen {
  ItemHandler handler;
  std::string id;
};

void on_item_activate(GtkMenuItem*, gpointer data) {
  auto* chosen = static_cast<Chosen*>(data);
  // Nothing may unwind into GTK's signal emission.
  try {
    (*chosen->handler)(chosen->id);
  } catch (const std::exception& e) {
    base::log_line("[menu] " + chosen->id + " could not be handled: " + e.what());
  } catch (...) {
    base::log_line("[menu] " + chosen->id + " could not be handled");
  }
}

void on_full_screen(GtkMenuItem* item, gpointer) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(item));
  GtkWindow* window = GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
  // A menu's items live in a popup window of their own; the bar knows the real one.
  auto* owner = static_cast<GtkWindow*>(g_object_get_data(G_OBJECT(item), "pommeray-owner"));
  if (owner != nullptr) window = owner;
  if (window == nullptr) return;
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  // The state is asked of the window itself on each activation, so the item still toggles rightly
  // when something else changed it. A window without a GdkWindow yet counts as not full screen.
  const bool full = surface != nullptr && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  if (full) gtk_window_unfullscreen(window);
  else gtk_window_fullscreen(window);
}

std::optional<std::string> add_entry(GtkWidget* menu, GtkWindow* window, GtkAccelGroup* accels, const MenuEntry& entry,
                                     const ItemHandler& handler) {
  GtkWidget* item = nullptr;
  switch (entry.kind) {
    case MenuEntry::Kind::separator:
      item = gtk_separator_menu_item_new();
      break;
    case MenuEntry::Kind::item:
      item = gtk_menu_item_new_with_label(entry.text.c_str());
      g_object_set_data_full(G_OBJECT(item), kMenuItemIdKey, g_strdup(entry.id.c_str()), g_free);
      g_signal_connect_data(item, "activate", G_CALLBACK(on_item_activate), new Chosen{handler, entry.id},
                            +[](gpointer data, GClosure*) { delete static_cast<Chosen*>(data); }, G_CONNECT_DEFAULT);
      break;
    case MenuEntry::Kind::full_screen:
      item = gtk_menu_item_new_with_label(entry.text.c_str());
      g_object_set_data(G_OBJECT(item), "pommeray-owner", window);
      g_signal_connect(item, "activate", G_CALLBACK(on_full_screen), nullptr);
      break;
  }
  // Done before the item joins the menu, so an unreadable accelerator leaves only this one item to
  // destroy here; the caller drops the rest of the bar.
  if (!entry.accelerator.empty()) {
    auto accelerator = parse_accelerator(entry.accelerator);
    if (!accelerator) {
      gtk_widget_destroy(item);
      return "the menu item \"" + entry.text + "\" has an accelerator that cannot be read: " + entry.accelerator;
    }
    gtk_widget_add_accelerator(item, "activate", accels, accelerator->key, accelerator->modifiers, GTK_ACCEL_VISIBLE);
  }
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  return std::nullopt;
}

}  // namespace

// Strips modifiers from the front until the rest is the key. "CmdOrCtrl++" gives the modifier
// "CmdOrCtrl" and leaves "+", whose plus is last, so it becomes the key. "Ctrl+" stops at once,
// and "Ctrl+" as a whole is no key name: none. Modifier names are case-sensitive, and an empty
// one, as in "+S", is refused.
std::optional<Accelerator> parse_accelerator(std::string_view text) {
  Accelerator accelerator;
  unsigned modifiers = 0;
  for (;;) {
    const auto plus = text.find('+');
    // The key itself may be "+" only when it comes last.
    if (plus == std::string_view::npos || plus + 1 == text.size()) break;
    const std::string_view modifier = text.substr(0, plus);
    if (modifier == "CmdOrCtrl" || modifier == "Ctrl") modifiers |= GDK_CONTROL_MASK;
    else if (modifier == "Shift") modifiers |= GDK_SHIFT_MASK;
    else if (modifier == "Alt") modifiers |= GDK_MOD1_MASK;
    else return std::nullopt;
    text.remove_prefix(plus + 1);
  }
  if (text.empty()) return std::nullopt;
  const std::string key(text);
  if (g_utf8_strlen(key.c_str(), -1) == 1) {
    // Lower case whatever was written: "S" and "s" are the same key, and Shift counts only when
    // named as a modifier.
    accelerator.key = gdk_unicode_to_keyval(g_unichar_tolower(g_utf8_get_char(key.c_str())));
  } else {
    accelerator.key = gdk_keyval_from_name(key.c_str());
    if (accelerator.key == GDK_KEY_VoidSymbol) return std::nullopt;
  }
  accelerator.modifiers = static_cast<GdkModifierType>(modifiers);
  if (accelerator.key == 0 || !gtk_accelerator_valid(accelerator.key, accelerator.modifiers)) return std::nullopt;
  return accelerator;
}

std::variant<GtkWidget*, std::string> attach_menu_bar(GtkWindow* window, const MenuBar& bar,
                                                      std::function<void(const std::string& id)> on_item) {
  GtkWidget* content = gtk_bin_get_child(GTK_BIN(window));
  if (content == nullptr || !GTK_IS_BOX(content)) return std::string("the window has no content box for a menu bar");
  auto handler = std::make_shared<std::function<void(const std::string&)>>(std::move(on_item));
  GtkAccelGroup* accels = gtk_accel_group_new();
  // Sinking the floating reference makes the bar ours, so the failure path below can destroy and
  // release it without any container.
  GtkWidget* menu_bar = g_object_ref_sink(gtk_menu_bar_new());
  for (const auto& menu : bar) {
    GtkWidget* title = gtk_menu_item_new_with_label(menu.title.c_str());
    GtkWidget* items = gtk_menu_new();
    gtk_menu_set_accel_group(GTK_MENU(items), accels);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(title), items);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_bar), title);
    for (const auto& entry : menu.entries) {
      if (auto failed = add_entry(items, window, accels, entry, handler)) {
        gtk_widget_destroy(menu_bar);
        g_object_unref(menu_bar);
        g_object_unref(accels);
        return *failed;
      }
    }
  }
  // Left until all entries are built, so a failed bar adds no shortcuts to the window.
  gtk_window_add_accel_group(window, accels);
  g_object_unref(accels);
  gtk_box_pack_start(GTK_BOX(content), menu_bar, FALSE, FALSE, 0);
  gtk_box_reorder_child(GTK_BOX(content), menu_bar, 0);
  gtk_widget_show_all(menu_bar);
  // The content box now holds the bar; the returned pointer is borrowed from it.
  g_object_unref(menu_bar);
  return menu_bar;
}

}  // namespace pommeray::platform
