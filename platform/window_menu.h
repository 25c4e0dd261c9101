#pragma once
// A window's menu bar above its content: menus of items with ids, texts and accelerators,
// separators, and the full-screen item. The window handles the accelerators before its
// focused widget (the page) sees the keys. Main thread only.
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pommeray::platform {

struct MenuEntry {
  enum class Kind { item, separator, full_screen };
  Kind kind = Kind::item;
  std::string id;           // items only
  std::string text;         // items and the full-screen item
  std::string accelerator;  // "CmdOrCtrl+S", "F11"; empty for none

  bool operator==(const MenuEntry&) const = default;
};

struct Menu {
  std::string title;
  std::vector<MenuEntry> entries;

  bool operator==(const Menu&) const = default;
};

using MenuBar = std::vector<Menu>;

struct Accelerator {
  guint key = 0;
  GdkModifierType modifiers = static_cast<GdkModifierType>(0);
};

// Reads "CmdOrCtrl+S", "Ctrl+Shift+Z", "F11": modifiers CmdOrCtrl, Ctrl, Shift and Alt
// (CmdOrCtrl is Ctrl here), then one character or a key name. None when it is not one.
std::optional<Accelerator> parse_accelerator(std::string_view text);

// The data key under which each built item keeps its id.
inline constexpr const char* kMenuItemIdKey = "pommeray-menu-item-id";

// Builds the bar and puts it first in the window's content box; chosen items go to on_item
// with their id. Gives the bar, or why it could not be built (no partial bar is attached).
std::variant<GtkWidget*, std::string> attach_menu_bar(GtkWindow* window, const MenuBar& bar,
                                                      std::function<void(const std::string& id)> on_item);

}  // namespace pommeray::platform
