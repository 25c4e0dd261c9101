/*
 * Turns a request path into a file of the embedded front end, with its media type and, for HTML,
 * its content security policy. lookup normalises the path and tries up to four candidates; for
 * each, AssetTable::find computes one slot and compares the stored path, and decompress unpacks
 * the bytes. The first candidate that passes both steps goes on to media_type and, for a page,
 * page_policy. The hash, the mixing step and the slot formula have to agree with the packer, or
 * existing files are no longer found. Nothing here keeps state between calls; the table only views
 * storage that must outlive it.
 */
#include "web/embed/assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <memory>

#include "config/content_policy.h"

namespace pommeray::web {

namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;
// Spreads the displacements: small values such as 1 and 2 shift the hash by large, different
// amounts before mix64, so another displacement moves a bucket's paths to unrelated slots.
constexpr std::uint64_t kGolden = 0x9e3779b97f4a7c15ull;

// splitmix64's finaliser; pack.mjs has the same as mix64.
constexpr std::uint64_t mix64(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

constexpr std::size_t kBrotliBuffer = 4096;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// Only the part after the last "/" is searched, so "/v1.2/LICENSE" has no extension; "/a.min.js"
// gives "js".
std::string_view extension_of(std::string_view path) {
  const auto slash = path.rfind('/');
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

bool starts_with(std::span<const std::uint8_t> content, std::string_view magic, std::size_t at = 0) {
  if (content.size() < at + magic.size()) return false;
  // char may be signed: '\x89' would then be -119 and never equal the byte 137, hence the cast.
  return std::equal(magic.begin(), magic.end(), content.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

std::string_view sniff(std::span<const std::uint8_t> content) {
  using namespace std::string_view_literals;
  if (starts_with(content, "\x89PNG\r\n\x1a\n"sv)) return "image/png";
  // The suffix keeps the leading NUL. As a plain literal this would become an empty view, and an
  // empty magic matches all content.
  if (starts_with(content, "\0asm"sv)) return "application/wasm";
  if (starts_with(content, "\xff\xd8\xff"sv)) return "image/jpeg";
  if (starts_with(content, "GIF87a"sv) || starts_with(content, "GIF89a"sv)) return "image/gif";
  if (starts_with(content, "RIFF"sv) && starts_with(content, "WEBP"sv, 8)) return "image/webp";
  if (starts_with(content, "%PDF-"sv)) return "application/pdf";
  if (starts_with(content, "wOF2"sv)) return "font/woff2";
  if (starts_with(content, "wOFF"sv)) return "font/woff";
  if (starts_with(content, "OTTO"sv)) return "font/otf";
  if (starts_with(content, "\0\x01\0\0"sv) || starts_with(content, "true"sv)) return "font/ttf";
  return "application/octet-stream";
}

// Percent-escapes in the request name the file's own characters.
std::string percent_decode(std::string_view path) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    // Both digits must exist, so "%4" at the end is copied as it stands, as is "%zz". "%75" gives
    // 7 * 16 + 5 = 117, "u". Output isn't decoded again: "%2541" becomes "%41".
    if (path[i] == '%' && i + 2 < path.size()) {
      const int hi = hex(path[i + 1]);
      const int lo = hex(path[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(path[i]);
  }
  return out;
}

}  // namespace

std::uint64_t asset_path_hash(std::string_view path, std::uint64_t seed) {
  std::uint64_t h = kFnvOffset ^ seed;
  for (const char c : path) {
    // Goes through an unsigned byte, since a negative char would be sign-extended and flip the
    // upper 56 bits.
    h ^= static_cast<std::uint8_t>(c);
    h *= kFnvPrime;
  }
  return h;
}

const AssetEntry* AssetTable::find(std::string_view path) const {
  // Both sizes are divisors below.
  if (entries_.empty() || index_.displacements.empty()) return nullptr;
  const std::uint64_t h = asset_path_hash(path, index_.seed);
  const std::uint64_t displacement = index_.displacements[h % index_.displacements.size()];
  const AssetEntry& entry = entries_[mix64(h + displacement * kGolden) % entries_.size()];
  // A path that isn't in the table also lands on some slot, so only this comparison tells it
  // apart.
  return entry.path == path ? &entry : nullptr;
}

std::optional<std::vector<std::uint8_t>> decompress(std::span<const std::uint8_t> compressed) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;

  std::vector<std::uint8_t> out;
  std::array<std::uint8_t, kBrotliBuffer> input{};
  std::array<std::uint8_t, kBrotliBuffer> output{};
  std::size_t consumed = 0;
  std::size_t available_in = 0;
  const std::uint8_t* next_in = input.data();
  for (;;) {
    // Refilled only once the decoder has used up the last chunk, as next_in still points into the
    // buffer until then. 10,000 bytes go in as 4096, 4096 and 1808.
    if (available_in == 0 && consumed < compressed.size()) {
      const std::size_t chunk = std::min(kBrotliBuffer, compressed.size() - consumed);
      std::copy_n(compressed.begin() + static_cast<std::ptrdiff_t>(consumed), chunk, input.begin());
      consumed += chunk;
      available_in = chunk;
      next_in = input.data();
    }
    std::size_t available_out = output.size();
    std::uint8_t* next_out = output.data();
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // Appended before the result is looked at, because the call that reports success or asks for
    // input can deliver output too.
    out.insert(out.end(), output.begin(), output.begin() + static_cast<std::ptrdiff_t>(output.size() - available_out));
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes after the end of the stream mean the entry is not what was packed.
        if (available_in != 0 || consumed != compressed.size()) return std::nullopt;
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        if (consumed == compressed.size()) return std::nullopt;  // truncated
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return std::nullopt;
    }
  }
}

std::string media_type(std::string_view path, std::span<const std::uint8_t> content) {
  struct Known {
    std::string_view extension;
    std::string_view type;
  };
  static constexpr std::array<Known, 11> kByExtension{{
      {"html", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"json", "application/json; charset=utf-8"},
      {"txt", "text/plain; charset=utf-8"},
      {"ico", "image/vnd.microsoft.icon"},
      {"svg", "image/svg+xml"},
      {"csv", "text/csv; charset=utf-8"},
      {"rtf", "application/rtf"},
      {"mp4", "video/mp4"},
  }};
  const std::string_view extension = extension_of(path);
  for (const Known& known : kByExtension) {
    if (iequals(extension, known.extension)) return std::string(known.type);
  }
  return std::string(sniff(content));
}

std::string page_policy(const AssetTable& table, const AssetEntry& page, std::string_view base_policy) {
  std::string hashes;
  // Each hash brings its own leading space, and the string stays empty when there are no hashes.
  for (const auto& h : page.inline_script_hashes) hashes.append(" ").append(h);
  for (const auto& h : table.script_hashes()) hashes.append(" ").append(h);
  return config::with_sources(base_policy, "script-src", hashes);
}

std::optional<AssetAnswer> lookup(const AssetTable& table, std::string_view request_path, std::string_view base_policy) {
  // Cut before decoding, so an escaped "%3F" becomes part of the name and does not start a query.
  std::string path = percent_decode(request_path.substr(0, request_path.find_first_of("?#")));
  // Only one slash goes: "/units/" becomes "/units", while "/" becomes empty and is then taken as
  // index.html.
  if (!path.empty() && path.back() == '/') path.pop_back();
  if (path.empty()) path = "index.html";
  // Table paths carry a leading "/".
  if (path.front() != '/') path.insert(path.begin(), '/');

  // The order decides: ".html" precedes "/index.html", so "/docs" gets "/docs.html" even where
  // "/docs/index.html" exists too.
  const std::string candidates[] = {path, path + ".html", path + "/index.html", "/index.html"};
  for (const std::string& candidate : candidates) {
    const AssetEntry* entry = table.find(candidate);
    if (entry == nullptr) continue;
    auto body = decompress(entry->compressed);
    if (!body) continue;  // answered as absent: the search goes on

    AssetAnswer answer;
    answer.path = std::string(entry->path);
    answer.media_type = media_type(entry->path, *body);
    answer.is_html = iequals(extension_of(entry->path), "html");
    if (answer.is_html) answer.content_security_policy = page_policy(table, *entry, base_policy);
    // Moved last, because media_type reads the bytes first.
    answer.body = std::move(*body);
    return answer;
  }
  return std::nullopt;
}

}  // namespace pommeray::web
