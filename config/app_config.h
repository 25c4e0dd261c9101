#pragma once
// The application configuration: fixed values compiled into the program.
#include <string_view>

namespace pommeray::config {

#ifndef POMMERAY_IDENTIFIER_VALUE
#define POMMERAY_IDENTIFIER_VALUE "com.pommeray.desktop"
#endif

inline constexpr std::string_view kIdentifier = POMMERAY_IDENTIFIER_VALUE;
inline constexpr std::string_view kProductName = "Pommeray";
#ifndef POMMERAY_VERSION_VALUE
#error "POMMERAY_VERSION_VALUE comes from the CMake project's version"
#endif
inline constexpr std::string_view kVersion = POMMERAY_VERSION_VALUE;
inline constexpr std::string_view kBuildName = "druvo-desktop";
inline constexpr std::string_view kDescription = "Vantrelle — scanning, documents and alerts on this computer";

// The policy every page is served under; the map tile server is admitted for images
// (content_policy.h), and the asset server adds the script hashes.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
    "media-src 'self' blob:; connect-src 'self' ipc: http://ipc.localhost https: http:; object-src 'none'; "
    "frame-src 'self' blob:; base-uri 'self'; form-action 'self'";

// The map tile server the pages draw from (a build setting, the same one the front end's
// export is given); the page policy admits its origin for images.
#ifndef POMMERAY_MAP_TILES_VALUE
#error "POMMERAY_MAP_TILES_VALUE comes from the CMake setting POMMERAY_MAP_TILES"
#endif
inline constexpr std::string_view kMapTilesAddress = POMMERAY_MAP_TILES_VALUE;

constexpr bool is_development_identifier(std::string_view identifier) {
  return identifier.size() >= 4 && identifier.substr(identifier.size() - 4) == ".dev";
}

}  // namespace pommeray::config

namespace pommeray::config {

// The one window the framework creates by itself.
struct WindowConfig {
  std::string_view label;
  std::string_view url;
  std::string_view title;
  int width, height;
  int min_width, min_height;
  bool visible;
  bool drag_drop_enabled;
};

inline constexpr WindowConfig kMainWindow{"main", "index.html", "Vantrelle", 1280, 860, 900, 600, false, false};

// The pages' own origin: the embedded front end is served under this scheme and host.
inline constexpr std::string_view kAssetScheme = "app";
inline constexpr std::string_view kAssetHost = "localhost";
inline constexpr std::string_view kAppOrigin = "app://localhost";

// The outside TMS: the host of its web application (the only host the Quarro bridge acts on)
// and its GraphQL endpoint (the only address the bridge captures from and posts to).
inline constexpr std::string_view kQuarroAppHost = "app.quarro.com";
inline constexpr std::string_view kQuarroGraphqlEndpoint = "https://api.quarro.com/graphql";

// Where the runtime-missing box sends the user (a short link to the runtime's download).
inline constexpr std::string_view kRuntimeDownloadAddress = "https://go.microsoft.com/fwlink/p/?LinkId=2124703";

}  // namespace pommeray::config
