/*
 * Hands out the four page scripts with the app host and the endpoint written in. Each call copies
 * the compiled-in text and replaces the markers anew, the host first.
 */
#include "bridge/page_scripts.h"

#include <string_view>

#include "base/json.h"
#include "config/app_config.h"

namespace pommeray::bridge {
namespace {

#include "quarro_scripts.inc"

constexpr std::string_view kHostMarker = "__DRUVO_QUARRO_HOST__";
constexpr std::string_view kEndpointMarker = "__DRUVO_QUARRO_ENDPOINT__";

// The search goes on behind the inserted text, so a replacement that holds the marker cannot loop
// for ever: "ab" replaced by "xabx" resumes at 4 and ends.
std::string replace_every(std::string text, std::string_view marker, std::string_view with) {
  for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + with.size())) {
    text.replace(at, marker.size(), with);
  }
  return text;
}

// The settings go in as JSON string literals, which are JavaScript string literals too.
std::string with_settings(std::string_view script) {
  // dump() brings its own quotes, so a marker already in quotes would end up quoted twice.
  auto text = replace_every(std::string(script), kHostMarker, Json(std::string(config::kQuarroAppHost)).dump());
  return replace_every(std::move(text), kEndpointMarker, Json(std::string(config::kQuarroGraphqlEndpoint)).dump());
}

}  // namespace

std::string bridge_script() { return with_settings(kBridgeText); }
std::string status_script() { return with_settings(kStatusText); }
std::string start_script() { return with_settings(kStartText); }
std::string take_script() { return with_settings(kTakeText); }

}  // namespace pommeray::bridge
