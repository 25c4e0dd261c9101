/*
 * Holds a map from label to window state, which the WindowControl calls change, and a list of the
 * operations that took effect. A call for a label that is not in the map changes nothing and adds
 * nothing to the list. Tests arrange windows with add and remove, which are not listed, then check
 * window() and operations().
 */
#pragma once
// Windows in memory for tests: which exist, which are shown, and every operation in order.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_control.h"

namespace pommeray::platform::fakes {

class FakeWindows final : public WindowControl {
 public:
  struct Window {
    bool visible = false;
    bool minimised = false;
    double zoom = 1.0;
    int reloads = 0;
  };

  // For a label already present this sets only visible; its zoom, minimised and reloads stay as
  // they were.
  void add(std::string label, bool visible = false) { windows_[std::move(label)].visible = visible; }
  void remove(std::string_view label) { windows_.erase(std::string(label)); }
  // set_zoom fails from now on.
  void refuse_zoom(bool refuse = true) { refuse_zoom_ = refuse; }

  // The pointer stays good while other windows are added or removed, but not after this label is
  // removed.
  const Window* window(std::string_view label) const {
    auto it = windows_.find(std::string(label));
    return it == windows_.end() ? nullptr : &it->second;
  }
  // "show main", "hide main", "minimise main", "zoom main 1.1", "reload main".
  const std::vector<std::string>& operations() const { return operations_; }

  bool exists(std::string_view label) const override { return window(label) != nullptr; }

  bool show(std::string_view label) override {
    auto* w = find(label);
    if (w == nullptr) return false;
    // Showing also ends minimised. The reverse does not hold: minimise leaves visible alone, so a
    // window can be both visible and minimised.
    w->minimised = false;
    w->visible = true;
    note("show", label);
    return true;
  }
  void hide(std::string_view label) override {
    if (auto* w = find(label)) {
      w->visible = false;
      note("hide", label);
    }
  }
  void minimise(std::string_view label) override {
    if (auto* w = find(label)) {
      w->minimised = true;
      note("minimise", label);
    }
  }
  bool set_zoom(std::string_view label, double factor) override {
    auto* w = find(label);
    // A refusal keeps the old zoom and leaves no operation, just as a missing window does.
    if (w == nullptr || refuse_zoom_) return false;
    w->zoom = factor;
    note("zoom", label);
    return true;
  }
  void reload(std::string_view label) override {
    if (auto* w = find(label)) {
      ++w->reloads;
      note("reload", label);
    }
  }

 private:
  Window* find(std::string_view label) {
    auto it = windows_.find(std::string(label));
    return it == windows_.end() ? nullptr : &it->second;
  }
  void note(const char* what, std::string_view label) { operations_.push_back(std::string(what) + " " + std::string(label)); }

  std::map<std::string, Window> windows_;
  std::vector<std::string> operations_;
  bool refuse_zoom_ = false;
};

}  // namespace pommeray::platform::fakes
