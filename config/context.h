#pragma once
// The application context: everything the framework is started with, built once on a
// thread of its own and never changed afterwards.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/app_config.h"
#include "config/icon.h"

namespace pommeray::web {
class AssetTable;
}

namespace pommeray::config {

struct SemanticVersion {
  unsigned major = 0, minor = 0, patch = 0;
};

// Throws std::invalid_argument for anything but "N.N.N".
SemanticVersion parse_version(std::string_view text);

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string description;
  std::string build_name;
};

struct AppContext {
  std::string identifier;
  bool development = false;
  PackageInfo package;
  WindowConfig main_window;
  std::string content_security_policy;  // with the map tile server admitted for images
  WindowIcon icon;
  const web::AssetTable* assets = nullptr;
};

// Runs on the 8 MiB context thread; throws when the context cannot be built.
AppContext context_thread_body(const web::AssetTable& assets);

}  // namespace pommeray::config
