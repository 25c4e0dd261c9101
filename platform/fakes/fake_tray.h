#pragma once
// A tray icon in memory for tests: keeps what was set on it, can refuse changes, and says
// whether a host shows it as the test decides.
#include <optional>
#include <string>
#include <vector>

#include "platform/tray.h"

namespace pommeray::platform::fakes {

struct FakeTrayRecord {
  TraySpec spec;  // as created
  std::string tooltip;
  std::optional<RgbaImage> icon;
  TrayMenu menu;
  int icon_changes = 0;
  int menu_changes = 0;
  bool shown_by_host = true;
  std::optional<std::string> refuse;  // every change fails with this
};

class FakeTray final : public Tray {
 public:
  explicit FakeTray(FakeTrayRecord& record) : record_(record) {}

  std::optional<std::string> set_tooltip(const std::string& text) override {
    if (record_.refuse) return record_.refuse;
    record_.tooltip = text;
    return std::nullopt;
  }
  std::optional<std::string> set_icon(const std::optional<RgbaImage>& icon) override {
    if (record_.refuse) return record_.refuse;
    record_.icon = icon;
    ++record_.icon_changes;
    return std::nullopt;
  }
  std::optional<std::string> set_menu(const TrayMenu& menu) override {
    if (record_.refuse) return record_.refuse;
    record_.menu = menu;
    ++record_.menu_changes;
    return std::nullopt;
  }
  bool shown_by_host() const override { return record_.shown_by_host; }

 private:
  FakeTrayRecord& record_;
};

// A factory whose icons write into record; refusing, it creates none.
inline TrayFactory fake_tray_factory(FakeTrayRecord& record, std::optional<std::string> refuse_creation = {}) {
  return [&record, refuse_creation](TraySpec spec) -> TrayResult {
    if (refuse_creation) return *refuse_creation;
    record.tooltip = spec.tooltip;
    record.icon = spec.icon;
    record.menu = spec.menu;
    record.spec = std::move(spec);
    return std::unique_ptr<Tray>(std::make_unique<FakeTray>(record));
  };
}

}  // namespace pommeray::platform::fakes
