/*
 * Builds the page policy by cutting the base text into directives, adding sources to one and
 * joining them again. page_content_policy reduces the tile address to an origin and passes it to
 * with_sources. The directives are views into the policy argument, so their text is not copied
 * until the result is joined.
 */
#include "config/content_policy.h"

#include <algorithm>
#include <vector>

#include "base/ascii.h"
#include "base/utf8.h"
#include "config/app_config.h"

namespace pommeray::config {
namespace {

std::string_view name_of(std::string_view directive) { return directive.substr(0, directive.find_first_of(" \t")); }

static_assert(!tile_origin(kMapTilesAddress).empty(),
              "POMMERAY_MAP_TILES must be an http or https address with a plain host, such as "
              "https://tile.openstreetmap.org/{z}/{x}/{y}.png");

}  // namespace

std::string with_sources(std::string_view policy, std::string_view directive, std::string_view sources) {
  std::vector<std::string_view> directives;
  for (std::size_t start = 0; start <= policy.size();) {
    const auto end = std::min(policy.find(';', start), policy.size());
    if (const auto d = base::trim_space(policy.substr(start, end - start)); !d.empty()) directives.push_back(d);
    // Past the last directive this is policy.size() + 1, which ends the loop; a trailing ';' only
    // yields an empty piece, which is dropped.
    start = end + 1;
  }
  auto named = [&](std::string_view name) {
    return std::find_if(directives.begin(), directives.end(), [&](std::string_view d) { return base::equal_ignoring_ascii_case(name_of(d), name); });
  };

  const auto target = named(directive);
  std::string extra;  // the directive made from default-src when the policy has none
  if (target == directives.end()) {
    const auto default_src = named("default-src");
    if (default_src == directives.end()) return std::string(policy);
    // For font-src over default-src 'self' this gives font-src 'self' plus the sources, which
    // bring their own leading space.
    extra.append(directive).append(default_src->substr(name_of(*default_src).size())).append(sources);
  }

  std::string out;
  for (const auto& d : directives) {
    if (!out.empty()) out.append("; ");
    out.append(d);
    // Comparing addresses instead of text adds the sources to the first match only, even when a
    // directive is repeated.
    if (target != directives.end() && d.data() == target->data()) out.append(sources);
  }
  if (!extra.empty()) out.append("; ").append(extra);
  return out;
}

std::string page_content_policy(std::string_view tile_address) {
  const auto origin = tile_origin(tile_address);
  if (origin.empty()) return std::string(kContentSecurityPolicy);
  std::string source(" ");
  source.append(origin);
  return with_sources(kContentSecurityPolicy, "img-src", source);
}

}  // namespace pommeray::config
