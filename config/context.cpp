/*
 * Gathers the compiled-in settings, the page policy and the drawn icon into one AppContext, and
 * throws instead of returning a partial one when the version does not parse.
 */
#include "config/context.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include "config/content_policy.h"

namespace pommeray::config {

SemanticVersion parse_version(std::string_view text) {
  unsigned parts[3] = {0, 0, 0};
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 3; ++i) {
    // For an unsigned target from_chars takes no sign or leading space and reports overflow, so
    // -1.0.0 and an oversized number both throw.
    auto [next, ec] = std::from_chars(at, end, parts[i]);
    if (ec != std::errc() || next == at) throw std::invalid_argument("not a semantic version: " + std::string(text));
    at = next;
    if (i < 2) {
      if (at == end || *at != '.') throw std::invalid_argument("not a semantic version: " + std::string(text));
      ++at;
    }
  }
  if (at != end) throw std::invalid_argument("not a semantic version: " + std::string(text));
  return {parts[0], parts[1], parts[2]};
}

AppContext context_thread_body(const web::AssetTable& assets) {
  AppContext context;
  context.identifier = std::string(kIdentifier);
  context.development = is_development_identifier(kIdentifier);
  context.package = {std::string(kProductName), parse_version(kVersion), std::string(kDescription),
                     std::string(kBuildName)};
  context.main_window = kMainWindow;
  std::string_view tiles = kMapTilesAddress;
#ifdef POMMERAY_TEST_HOOKS
  // Test builds: the tests serve tiles on loopback and name that server here.
  if (const char* test_tiles = std::getenv("POMMERAY_TEST_MAP_TILES"); test_tiles && *test_tiles) tiles = test_tiles;
#endif
  context.content_security_policy = page_content_policy(tiles);
  context.icon = draw_icon();
  // Kept as a pointer, so the table must outlive the context.
  context.assets = &assets;
  return context;
}

}  // namespace pommeray::config
