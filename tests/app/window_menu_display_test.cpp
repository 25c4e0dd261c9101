// The window menu as GTK builds it, against a real X display; CTest runs these under Xvfb.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "app/app_menu.h"
#include "platform/window_menu.h"
#include "tests/platform/display_loop.h"

namespace pommeray::app {
namespace {

using platform::testing_support::display_ready;
using platform::testing_support::pump_until;

// GTK 3 has no name for "no modifier", and C++ does not convert 0 to the enum by itself, hence the
// cast.
constexpr auto kNone = static_cast<GdkModifierType>(0);
constexpr auto kCtrl = GDK_CONTROL_MASK;

// One line of a menu as built: "—" for a separator, "(full screen)" for the predefined item.
struct Line {
  std::string menu;
  std::string id;
  std::string text;
  // Zero means no accelerator, so rows for plain items and separators can leave out the last two
  // fields.
  guint key = 0;
  GdkModifierType modifiers = kNone;

  // Compares every field, so a wrong key or modifier fails the test just as a wrong text does.
  bool operator==(const Line&) const = default;
};

// GoogleTest finds this through the namespace of Line and uses it in failure messages. Without it
// a mismatch would be printed as raw bytes.
void PrintTo(const Line& l, std::ostream* out) {
  *out << l.menu << " | " << l.id << " | " << l.text << " | " << (l.key ? gtk_accelerator_name(l.key, l.modifiers) : "");
}

// The accelerator the window's accel group holds for the item, if any.
std::pair<guint, GdkModifierType> accelerator_of(GtkWidget* item) {
  // The item knows its closures but not their keys. The keys are held by the accel group, so each
  // closure is looked up there.
  GList* closures = gtk_widget_list_accel_closures(item);
  std::pair<guint, GdkModifierType> found{0, kNone};
  for (GList* c = closures; c != nullptr; c = c->next) {
    auto* closure = static_cast<GClosure*>(c->data);
    GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
    // A closure that is not connected to a group has no key to report.
    if (group == nullptr) continue;
    // The search matches by pointer, since the closure itself is the only thing the item and the
    // group share. The key found belongs to the group and is not freed.
    GtkAccelKey* key = gtk_accel_group_find(
        group, [](GtkAccelKey*, GClosure* candidate, gpointer wanted) -> gboolean { return candidate == wanted; },
        closure);
    if (key != nullptr) found = {key->accel_key, key->accel_mods};
  }
  // Only the list belongs to the caller, not the closures in it.
  g_list_free(closures);
  return found;
}

// Flattens the bar into one list, menu by menu and from top to bottom, so that a single comparison
// covers grouping, order and separators.
std::vector<Line> lines_of(GtkWidget* bar) {
  std::vector<Line> lines;
  // The list is a fresh copy that must be freed, while the widgets in it stay owned by the bar.
  // The same goes for the items of each submenu.
  GList* menus = gtk_container_get_children(GTK_CONTAINER(bar));
  for (GList* m = menus; m != nullptr; m = m->next) {
    GtkMenuItem* title = GTK_MENU_ITEM(m->data);
    const std::string menu = gtk_menu_item_get_label(title);
    GList* items = gtk_container_get_children(GTK_CONTAINER(gtk_menu_item_get_submenu(title)));
    for (GList* i = items; i != nullptr; i = i->next) {
      auto* item = GTK_WIDGET(i->data);
      // Separators are sorted out first because they have no id, text or key worth reading.
      if (GTK_IS_SEPARATOR_MENU_ITEM(item)) {
        lines.push_back({menu, "—", ""});
        continue;
      }
      const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), platform::kMenuItemIdKey));
      const auto [key, modifiers] = accelerator_of(item);
      // An item without an id attached is taken for the predefined one. A normal item that lost
      // its id would therefore show up as "(full screen)" and fail the comparison.
      lines.push_back({menu, id != nullptr ? id : "(full screen)", gtk_menu_item_get_label(GTK_MENU_ITEM(item)), key,
                       modifiers});
    }
    g_list_free(items);
  }
  g_list_free(menus);
  return lines;
}

// A key press as the window receives it from the display, with the keyboard's own code for
// the key (accelerators are matched on it).
void press(GtkWidget* window, guint keyval, GdkModifierType modifiers) {
  GdkKeymapKey* keys = nullptr;
  gint n = 0;
  GdkDisplay* display = gtk_widget_get_display(window);
  // A failed ASSERT leaves only this function, not the test that called it. The check also guards
  // keys[0] below, which exists only when n is above zero.
  ASSERT_TRUE(gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &n) && n > 0);
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  // gdk_event_free releases the window along with the event, so the event needs a reference of its
  // own.
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  event->key.send_event = TRUE;
  event->key.time = GDK_CURRENT_TIME;
  event->key.state = modifiers;
  event->key.keyval = keyval;
  // A key can sit at several places on the keyboard. The first entry is used, with its code and
  // group taken from the same entry.
  event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
  event->key.group = static_cast<guint8>(keys[0].group);
  g_free(keys);
  // GTK 3 expects a key event to name its device and warns when it does not.
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
  // Handles the event within this call, so the tests can look at the result as soon as press
  // returns.
  gtk_main_do_event(event);
  gdk_event_free(event);
}

// Builds a fresh window with the real menu for each test. chosen_ collects the ids the menu
// reports and page_keys_ the keys that got through to the page, so together they tell where a key
// press went.
class DisplayWindowMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping returns from here at once, so all widget pointers stay null.
    if (!display_ready()) GTEST_SKIP() << "no display";
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window_), box);
    // What has the keyboard focus in the real window is the page; an entry stands in here.
    // It takes every key it is given, as a page with its own shortcuts may.
    page_ = gtk_entry_new();
    gtk_box_pack_end(GTK_BOX(box), page_, TRUE, TRUE, 0);
    // The unary plus turns the lambda into a plain function pointer, which G_CALLBACK can cast.
    // Returning TRUE stops the entry from handling the key any further.
    g_signal_connect(page_, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* key, gpointer keys) -> gboolean {
                       static_cast<std::vector<guint>*>(keys)->push_back(key->keyval);
                       return TRUE;
                     }),
                     &page_keys_);
    auto built = platform::attach_menu_bar(GTK_WINDOW(window_), build_app_menu(),
                                           [this](const std::string& id) { chosen_.push_back(id); });
    // The text after the assertion is evaluated only when it fails. On success the variant holds
    // the widget, and std::get for the string would throw.
    ASSERT_TRUE(std::holds_alternative<GtkWidget*>(built)) << std::get<std::string>(built);
    bar_ = std::get<GtkWidget*>(built);
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when there is no window. Destroying the window
    // takes the box, page and bar with it.
    if (window_ != nullptr) gtk_widget_destroy(window_);
  }

  GtkWidget* window_ = nullptr;
  GtkWidget* page_ = nullptr;
  GtkWidget* bar_ = nullptr;
  std::vector<std::string> chosen_;
  std::vector<guint> page_keys_;
};

TEST_F(DisplayWindowMenu, HoldsTheItemsTextsAndAcceleratorsInOrder) {
  const std::vector<Line> expected = {
      {"File", "file.save-maintenance-file", "Save maintenance file…", GDK_KEY_s, kCtrl},
      {"File", "file.open-downloads", "Open downloads folder", GDK_KEY_j, kCtrl},
      {"File", "—", ""},
      {"File", "file.check-alerts", "Check for alerts now"},
      {"File", "file.desktop-settings", "Desktop app settings…"},
      {"File", "—", ""},
      {"File", "file.lock", "Lock Vantrelle", GDK_KEY_l, kCtrl},
      {"File", "—", ""},
      {"File", "file.quit", "Quit Vantrelle", GDK_KEY_q, kCtrl},
      {"Documents", "scan.start", "Scan a document…"},
      {"Documents", "scan.queue", "Scanned files on this computer"},
      {"Documents", "scan.folder", "Open the scan folder"},
      {"Documents", "—", ""},
      {"Documents", "documents.all", "The compliance file"},
      {"Documents", "documents.batches", "Uploaded batches"},
      {"View", "view.reload", "Reload", GDK_KEY_r, kCtrl},
      {"View", "—", ""},
      {"View", "view.zoom-in", "Zoom in", GDK_KEY_equal, kCtrl},
      {"View", "view.zoom-out", "Zoom out", GDK_KEY_minus, kCtrl},
      {"View", "view.zoom-reset", "Actual size", GDK_KEY_0, kCtrl},
      {"View", "—", ""},
      {"View", "(full screen)", "Toggle full screen", GDK_KEY_F11, kNone},
      {"Help", "help.about", "About Vantrelle"},
      {"Help", "help.server-url", "Server URL in use…"},
  };
  EXPECT_EQ(lines_of(bar_), expected);

  // The bar sits above the page.
  GList* children = gtk_container_get_children(GTK_CONTAINER(gtk_bin_get_child(GTK_BIN(window_))));
  // First in the box means on top.
  EXPECT_EQ(children->data, bar_);
  g_list_free(children);
}

TEST_F(DisplayWindowMenu, ItemsAndTheirKeysReachTheHandlerBeforeThePage) {
  gtk_widget_show_all(window_);
  gtk_widget_grab_focus(page_);
  // The window has to be mapped and the page focused before keys are sent. Otherwise an empty
  // page_keys_ would prove nothing about who gets the key first.
  ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(window_) && gtk_widget_is_focus(page_); }));

  struct Case {
    guint key;
    const char* id;
  };
  const Case cases[] = {
      {GDK_KEY_s, "file.save-maintenance-file"}, {GDK_KEY_j, "file.open-downloads"}, {GDK_KEY_l, "file.lock"},
      {GDK_KEY_q, "file.quit"},                  {GDK_KEY_r, "view.reload"},         {GDK_KEY_equal, "view.zoom-in"},
      {GDK_KEY_minus, "view.zoom-out"},          {GDK_KEY_0, "view.zoom-reset"},
  };
  for (const auto& c : cases) {
    // Cleared for each key, so the comparison shows that one press chose exactly one item.
    chosen_.clear();
    press(window_, c.key, kCtrl);
    EXPECT_EQ(chosen_, std::vector<std::string>{c.id});
  }
  // The page records every key it receives, so an empty list means the menu took all eight first.
  EXPECT_TRUE(page_keys_.empty());
  // A key without an accelerator goes on to the page.
  press(window_, GDK_KEY_a, kCtrl);
  EXPECT_EQ(page_keys_, std::vector<guint>{GDK_KEY_a});
  // The one id left is from the last key of the loop, so Ctrl+A chose nothing.
  EXPECT_EQ(chosen_.size(), 1U);

  chosen_.clear();
  GList* menus = gtk_container_get_children(GTK_CONTAINER(bar_));
  // Takes the first item of the last menu, "About Vantrelle". It has no key, so activating it
  // covers the way a mouse click goes.
  GList* help = gtk_container_get_children(
      GTK_CONTAINER(gtk_menu_item_get_submenu(GTK_MENU_ITEM(g_list_last(menus)->data))));
  gtk_menu_item_activate(GTK_MENU_ITEM(help->data));
  g_list_free(help);
  g_list_free(menus);
  EXPECT_EQ(chosen_, std::vector<std::string>{"help.about"});
}

}  // namespace
}  // namespace pommeray::app
