#include "config/context.h"

#include <charconv>
#include <stdexcept>


namespace pommeray::config {
namespace {

// A rounded square in the brand's blue with a light "V", drawn once.
WindowIcon draw_icon() {
  WindowIcon icon{};
  constexpr int n = kIconSize;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      auto* px = &icon[static_cast<std::size_t>((y * n + x) * 4)];
      int dx = x < 5 ? 5 - x : (x > n - 6 ? x - (n - 6) : 0);
      int dy = y < 5 ? 5 - y : (y > n - 6 ? y - (n - 6) : 0);
      bool inside = dx * dx + dy * dy <= 25;
      // The two strokes of the V meet at the bottom centre.
      int left = 7 + (y - 7) / 2, right = n - 8 - (y - 7) / 2;
      bool stroke = y >= 7 && y <= 25 && ((x >= left && x <= left + 2) || (x >= right - 2 && x <= right));
      px[0] = stroke ? 0xF4 : 0x1D;
      px[1] = stroke ? 0xF7 : 0x4E;
      px[2] = stroke ? 0xFB : 0x89;
      px[3] = inside ? 0xFF : 0x00;
    }
  }
  return icon;
}

}  // namespace

SemanticVersion parse_version(std::string_view text) {
  unsigned parts[3] = {0, 0, 0};
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 3; ++i) {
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
  context.content_security_policy = kContentSecurityPolicy;
  context.icon = draw_icon();
  context.assets = &assets;
  return context;
}

}  // namespace pommeray::config
