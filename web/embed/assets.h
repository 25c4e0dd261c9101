#pragma once
// The embedded front end: a table of Brotli-compressed files built with the
// program, looked up by exact path through a perfect-hash index.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_config.h"

namespace pommeray::web {

// One file of the export. `path` has a leading "/" ("/units/index.html").
struct AssetEntry {
  std::string_view path;
  std::span<const std::uint8_t> compressed;
  // For HTML pages: the policy hashes of the page's inline scripts, in page order.
  std::span<const std::string_view> inline_script_hashes;
};

// Hash-and-displace index built by web/embed/pack.mjs: the bucket of a path is
// its hash modulo the bucket count; its slot (the entry's place in the table)
// comes from the hash displaced by the bucket's value.
struct AssetIndex {
  std::uint64_t seed = 0;
  std::span<const std::uint32_t> displacements;
};

// FNV-1a 64 with the seed folded into the offset basis; pack.mjs computes the same.
std::uint64_t asset_path_hash(std::string_view path, std::uint64_t seed);

class AssetTable {
 public:
  constexpr AssetTable() = default;
  // Entries must be in the slot order the index was built for.
  constexpr AssetTable(std::span<const AssetEntry> entries, AssetIndex index,
                       std::span<const std::string_view> script_hashes)
      : entries_(entries), index_(index), script_hashes_(script_hashes) {}

  // Exact lookup: one hash, one comparison.
  const AssetEntry* find(std::string_view path) const;

  std::span<const AssetEntry> entries() const { return entries_; }
  AssetIndex index() const { return index_; }
  // One hash per script file of the front end (".js", ".mjs").
  std::span<const std::string_view> script_hashes() const { return script_hashes_; }

 private:
  std::span<const AssetEntry> entries_;
  AssetIndex index_;
  std::span<const std::string_view> script_hashes_;
};

// The table linked into the program (generated from the front end's export).
const AssetTable& embedded_assets();

// Streams the entry through the Brotli decoder; nothing when it does not decode.
std::optional<std::vector<std::uint8_t>> decompress(std::span<const std::uint8_t> compressed);

// The media type of a file: by extension for the listed kinds, else by content.
// Textual types carry "; charset=utf-8".
std::string media_type(std::string_view path, std::span<const std::uint8_t> content);

// `base_policy` with the page's inline-script hashes and the front end's script
// hashes added to script-src; every other directive is kept as it is.
std::string page_policy(const AssetTable& table, const AssetEntry& page, std::string_view base_policy);

struct AssetAnswer {
  std::string path;  // the entry that answered, "/units/index.html"
  std::vector<std::uint8_t> body;
  std::string media_type;
  bool is_html = false;
  std::string content_security_policy;  // HTML answers only; empty otherwise
};

// Answers a request path of the app's own origin (query and fragment ignored).
// A path that names nothing gets the root page; nothing only when the root
// page itself cannot be served.
std::optional<AssetAnswer> lookup(const AssetTable& table, std::string_view request_path,
                                  std::string_view base_policy = config::kContentSecurityPolicy);

}  // namespace pommeray::web
