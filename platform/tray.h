#pragma once
// The tray icon as the shell sees it. The desktop's is platform/status_notifier.h; tests use
// platform/fakes/fake_tray.h. Every call, and every handler it calls, is on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pommeray::platform {

// width × height pixels, four bytes each: R, G, B, A.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;

  bool operator==(const RgbaImage&) const = default;
};

// One line of the tray's menu: an item with its id and text, or a separator (no id).
struct TrayMenuEntry {
  std::string id;
  std::string text;

  bool separator() const { return id.empty(); }
  bool operator==(const TrayMenuEntry&) const = default;
};
using TrayMenu = std::vector<TrayMenuEntry>;

// What the user did on the icon. A click is reported once it is complete (button up).
struct TrayEvent {
  enum class Kind { click, scroll };
  enum class Button { left, middle, right };
  Kind kind = Kind::click;
  Button button = Button::left;

  bool operator==(const TrayEvent&) const = default;
};

class Tray {
 public:
  virtual ~Tray() = default;
  // Each gives none once the change is made, or why it could not be.
  virtual std::optional<std::string> set_tooltip(const std::string& text) = 0;
  virtual std::optional<std::string> set_icon(const std::optional<RgbaImage>& icon) = 0;
  virtual std::optional<std::string> set_menu(const TrayMenu& menu) = 0;
  // Whether a tray host shows the icon now, so that a click on it can bring a window back.
  virtual bool shown_by_host() const = 0;
};

struct TraySpec {
  std::string id;      // the icon's id among the program's icons ("main")
  std::string app_id;  // the application's identifier: the desktop remembers the icon by it
  std::string title;   // what the desktop calls the program
  std::string tooltip;
  std::optional<RgbaImage> icon;
  TrayMenu menu;
  std::function<void(const TrayEvent&)> on_event;
  std::function<void(const std::string& item_id)> on_menu;
};

// The icon, or why it could not be created.
using TrayResult = std::variant<std::unique_ptr<Tray>, std::string>;
using TrayFactory = std::function<TrayResult(TraySpec spec)>;

}  // namespace pommeray::platform
