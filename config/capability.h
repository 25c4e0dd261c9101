#pragma once
// What the pages of window "main" may call of the framework's own commands. The
// application's own commands are not listed here; the dispatcher answers those.
#include <span>
#include <string_view>

namespace pommeray::config {

struct Facility {
  std::string_view name;
  std::span<const std::string_view> commands;
};

enum class Permission {
  granted,   // the capability allows it
  refused,   // the capability names it and refuses it
  unknown,   // not a framework command the capability knows
};

// The only window the capability names, and the only origin it admits.
inline constexpr std::string_view kCapabilityWindow = "main";

std::span<const Facility> granted_facilities();
std::span<const Facility> refused_facilities();

Permission permission_for(std::string_view command);

// Framework commands travel as "plugin:{facility}|{command}".
constexpr bool is_framework_command(std::string_view name) { return name.starts_with("plugin:"); }

// The opener's scope: the only address schemes a page may ask it to open.
bool opener_scheme_allowed(std::string_view scheme);

}  // namespace pommeray::config
