// The asset lookup, its index and the page policy, over a fixture export packed
// at build time by web/embed/pack.mjs.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_config.h"
#include "tests/web/html_scripts.h"
#include "web/embed/assets.h"

namespace pommeray::web::testdata {
const AssetTable& fixture_assets();
}

namespace {

using pommeray::web::AssetEntry;
using pommeray::web::AssetTable;
using pommeray::web::testdata::fixture_assets;

// Copies by the view's length, so NUL bytes inside a literal written with the sv suffix survive.
std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

// The path is joined to the directory as it stands, so it needs its leading "/". A file that can't
// be opened records a failure without stopping the test, and the result is then an empty vector.
std::vector<std::uint8_t> fixture_file(std::string_view path) {
  std::ifstream in(std::string(POMMERAY_WEB_FIXTURE_DIR) + std::string(path), std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fixture table with some entries' bytes replaced.
struct PatchedTable {
  // The table's span points into this vector, so the vector must not be resized once the
  // constructor has run, and the table can be used only while its PatchedTable lives.
  std::vector<AssetEntry> entries;
  AssetTable table;

  explicit PatchedTable(const std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>>& patches)
      : entries(fixture_assets().entries().begin(), fixture_assets().entries().end()) {
    for (const auto& [path, replacement] : patches) {
      bool found = false;
      for (auto& entry : entries) {
        if (entry.path == path) {
          // Only the span is swapped: the replacement bytes stay with the caller and must live as
          // long as this table is used.
          entry.compressed = replacement;
          found = true;
        }
      }
      // A path the fixture doesn't hold would leave the table unpatched, and the case would then
      // test healthy entries; that counts as a failure.
      EXPECT_TRUE(found) << path;
    }
    // The copy keeps the number and order of the entries, so the fixture's index still leads to
    // the right slots.
    table = AssetTable(entries, fixture_assets().index(), fixture_assets().script_hashes());
  }
};

// The rows pick out what two implementations could do differently. An empty path with seed 0
// returns the offset basis itself, 0xcbf29ce484222325. The all-ones seed uses the full 64 bits,
// and the path with bytes 0xc3 0xa9 gives another value if a signed char is widened without first
// becoming an unsigned byte.
TEST(AssetIndex, HashMatchesThePacker) {
  // The same values are checked on the packer's side (tests/web/pack.test.mjs).
  struct Case {
    std::string_view path;
    std::uint64_t seed;
    std::uint64_t hash;
  } const cases[] = {
      {"", 0, 0xcbf29ce484222325ull},
      {"a", 0, 0xaf63dc4c8601ec8cull},  // the published FNV-1a 64 value
      {"/index.html", 0, 0xc0db15da98438971ull},
      {"/index.html", 0x5eed0001ull, 0x0e0ac8d70f5190c6ull},
      {"/units/detail/index.txt", 0xffffffffffffffffull, 0x8bb379b848ec3f8full},
      {"/caf\xc3\xa9", 42, 0x40b2cba243219286ull},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pommeray::web::asset_path_hash(c.path, c.seed), c.hash) << c.path;
  }
}

TEST(AssetIndex, FindsEveryEntryAndNothingElse) {
  const AssetTable& table = fixture_assets();
  ASSERT_EQ(table.entries().size(), 12u);
  for (const AssetEntry& entry : table.entries()) {
    // Comparing addresses, not just paths, shows that each entry sits in the very slot the index
    // computes for its path.
    EXPECT_EQ(table.find(entry.path), &entry) << entry.path;
  }
  // Near misses such as "index.html" and "/INDEX.HTML" stay absent because find does no
  // normalising; "/units" leads to "/units/index.html" only through lookup.
  for (std::string_view absent : {"", "/", "index.html", "/units", "/units/", "/INDEX.HTML", "/index.html/", "/nope"}) {
    EXPECT_EQ(table.find(absent), nullptr) << absent;
  }
  // An empty table has to answer before the hash is reduced modulo a size of zero.
  EXPECT_EQ(AssetTable().find("/index.html"), nullptr);
}

// A request is tried as it is, with ".html", with "/index.html", and last as the root page.
// "/docs/" becomes "/docs" and stops at "/docs.html"; "/units/detail.txt" matches none of its own
// three candidates and ends at "/index.html"; "/%75nits/" decodes 0x75 to "u" and ends at
// "/units/index.html".
TEST(AssetLookup, AnswersTheRequestAlgorithm) {
  struct Case {
    std::string_view request;
    std::string_view path;
    std::string_view media_type;
  } const cases[] = {
      {"/units/", "/units/index.html", "text/html; charset=utf-8"},
      {"/units", "/units/index.html", "text/html; charset=utf-8"},
      {"/", "/index.html", "text/html; charset=utf-8"},
      {"", "/index.html", "text/html; charset=utf-8"},
      {"index.html", "/index.html", "text/html; charset=utf-8"},
      {"/units/detail/index.txt?x=1", "/units/detail/index.txt", "text/plain; charset=utf-8"},
      {"/units/detail/index.txt?_rsc=abc#top", "/units/detail/index.txt", "text/plain; charset=utf-8"},
      {"/units/?tab=2#list", "/units/index.html", "text/html; charset=utf-8"},
      {"/units/index.txt", "/units/index.txt", "text/plain; charset=utf-8"},
      {"/units/detail.txt", "/index.html", "text/html; charset=utf-8"},
      {"/about", "/about.html", "text/html; charset=utf-8"},
      {"/docs/", "/docs.html", "text/html; charset=utf-8"},
      {"/pdfjs/wasm/tiny.wasm", "/pdfjs/wasm/tiny.wasm", "application/wasm"},
      {"/pdfjs/worker.mjs", "/pdfjs/worker.mjs", "text/javascript; charset=utf-8"},
      {"/_next/static/app.js", "/_next/static/app.js", "text/javascript; charset=utf-8"},
      {"/icon.png", "/icon.png", "image/png"},
      {"/pdfjs/LICENSE", "/pdfjs/LICENSE", "application/octet-stream"},
      {"/%75nits/", "/units/index.html", "text/html; charset=utf-8"},
      {"/no/such/place/", "/index.html", "text/html; charset=utf-8"},
      {"/icon.png/", "/icon.png", "image/png"},
      {"//", "/index.html", "text/html; charset=utf-8"},
  };
  const AssetTable& table = fixture_assets();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    const auto answer = pommeray::web::lookup(table, c.request);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->path, c.path);
    EXPECT_EQ(answer->media_type, c.media_type);
    // The expected bytes come from the source file on disk, so this covers the packer's
    // compression and the decoder together.
    EXPECT_EQ(answer->body, fixture_file(c.path));
    const bool html = c.path.ends_with(".html");
    EXPECT_EQ(answer->is_html, html);
    if (html) {
      // lookup was called without a policy, so its default, this same constant, is the base to
      // expect.
      EXPECT_EQ(answer->content_security_policy,
                pommeray::web::page_policy(table, *table.find(c.path), pommeray::config::kContentSecurityPolicy));
    } else {
      EXPECT_EQ(answer->content_security_policy, "");
    }
  }
}

TEST(AssetLookup, AnUnknownPathGetsTheRootPageAndItsPolicy) {
  const AssetTable& table = fixture_assets();
  const auto answer = pommeray::web::lookup(table, "/units/detail.txt");
  ASSERT_TRUE(answer.has_value());
  ASSERT_EQ(answer->path, "/index.html");
  const AssetEntry* root = table.find("/index.html");
  // Fixes the number so that an empty hash list can't make the loop pass without checking
  // anything.
  ASSERT_EQ(root->inline_script_hashes.size(), 3u);
  for (const auto& hash : root->inline_script_hashes) {
    EXPECT_NE(answer->content_security_policy.find(hash), std::string::npos) << hash;
  }
  // The root page's own inline scripts are the ones hashed.
  const std::string body(answer->body.begin(), answer->body.end());
  EXPECT_EQ(testsupport::inline_script_hashes(body),
            std::vector<std::string>(root->inline_script_hashes.begin(), root->inline_script_hashes.end()));
}

TEST(AssetLookup, AnEntryThatDoesNotDecompressIsAbsent) {
  const auto garbage = bytes("this is not a brotli stream");
  struct Case {
    std::string_view broken;
    std::string_view request;
    std::optional<std::string_view> answered;  // nothing: no answer at all
  } const cases[] = {
      {"/docs.html", "/docs", "/docs/index.html"},    // the next candidate
      {"/units/index.html", "/units/", "/index.html"},  // then the root page
      {"/pdfjs/worker.mjs", "/pdfjs/worker.mjs", "/index.html"},
      {"/index.html", "/", std::nullopt},  // the root page itself: nothing to answer with
      {"/index.html", "/no/such/place", std::nullopt},
      {"/index.html", "/units/", "/units/index.html"},
  };
  // Each case gets a fresh table with one broken entry. For "/docs" the plain path is absent,
  // "/docs.html" fails to decode and "/docs/index.html" answers. A broken "/index.html" matters
  // only to requests that get as far as it: "/units/" is answered earlier.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.broken) + " broken, asking " + std::string(c.request));
    PatchedTable patched({{c.broken, garbage}});
    const auto answer = pommeray::web::lookup(patched.table, c.request);
    // Presence is compared first and ends the test on a mismatch, so the expected path is never
    // read from an empty optional.
    ASSERT_EQ(answer.has_value(), c.answered.has_value());
    if (answer) {
      EXPECT_EQ(answer->path, *c.answered);
    }
  }
}

TEST(AssetDecompress, RefusesAnythingButOneWholeStream) {
  const AssetEntry* entry = fixture_assets().find("/index.html");
  ASSERT_NE(entry, nullptr);
  const std::vector<std::uint8_t> whole(entry->compressed.begin(), entry->compressed.end());
  std::vector<std::uint8_t> truncated(whole.begin(), whole.end() - 1);
  std::vector<std::uint8_t> trailing = whole;
  // The stream ends before this byte, so the decoder itself succeeds and only the check for unread
  // input rejects it.
  trailing.push_back(0);
  std::vector<std::uint8_t> flipped = whole;
  // Inverts every bit of one byte in the middle. Brotli has no checksum over the content, so such
  // damage may still decode, to other bytes.
  flipped[flipped.size() / 2] ^= 0xff;

  EXPECT_EQ(pommeray::web::decompress(whole), fixture_file("/index.html"));
  EXPECT_EQ(pommeray::web::decompress(truncated), std::nullopt);
  EXPECT_EQ(pommeray::web::decompress(trailing), std::nullopt);
  EXPECT_EQ(pommeray::web::decompress(std::span<const std::uint8_t>{}), std::nullopt);
  EXPECT_EQ(pommeray::web::decompress(bytes("\xff\xff\xff\xff")), std::nullopt);
  // A flipped byte either breaks the stream or the content; never the same bytes.
  const auto mangled = pommeray::web::decompress(flipped);
  EXPECT_TRUE(!mangled || *mangled != fixture_file("/index.html"));
}

TEST(AssetMediaType, ByExtensionElseByContent) {
  using namespace std::string_view_literals;
  // Literals with a NUL inside need the sv suffix: without it "\0asm..." would convert to an empty
  // view and the signature would be lost. "/short.png" holds 3 of the 8 signature bytes and gets
  // the default type, since png isn't in the extension list.
  struct Case {
    std::string_view path;
    std::string_view content;
    std::string_view type;
  } const cases[] = {
      {"/a/index.html", "", "text/html; charset=utf-8"},
      {"/a.JS", "", "text/javascript; charset=utf-8"},
      {"/w.mjs", "", "text/javascript; charset=utf-8"},
      {"/s.css", "", "text/css; charset=utf-8"},
      {"/d.json", "", "application/json; charset=utf-8"},
      {"/p/index.txt", "\x89PNG\r\n\x1a\n", "text/plain; charset=utf-8"},  // the extension wins
      {"/favicon.ico", "", "image/vnd.microsoft.icon"},
      {"/i.svg", "", "image/svg+xml"},
      {"/t.csv", "", "text/csv; charset=utf-8"},
      {"/t.rtf", "", "application/rtf"},
      {"/v.mp4", "", "video/mp4"},
      {"/brand-mark.png", "\x89PNG\r\n\x1a\n\0\0"sv, "image/png"},
      {"/x.wasm", "\0asm\1\0\0\0"sv, "application/wasm"},
      {"/photo", "\xff\xd8\xff\xe0", "image/jpeg"},
      {"/anim.gif", "GIF89a..", "image/gif"},
      {"/still.webp", "RIFF\x10\0\0\0WEBPVP8 "sv, "image/webp"},
      {"/paper.pdf", "%PDF-1.7", "application/pdf"},
      {"/f.woff2", "wOF2....", "font/woff2"},
      {"/f.woff", "wOFF....", "font/woff"},
      {"/f.otf", "OTTO....", "font/otf"},
      {"/f.ttf", "\0\1\0\0...."sv, "font/ttf"},
      {"/fonts/FoxitSerif.pfb", "\x80\x01....", "application/octet-stream"},
      {"/v1.2/LICENSE", "MIT", "application/octet-stream"},
      {"/empty", "", "application/octet-stream"},
      {"/short.png", "\x89PN", "application/octet-stream"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pommeray::web::media_type(c.path, bytes(c.content)), c.type) << c.path;
  }
}

TEST(PagePolicy, AddsHashesToScriptSrcOnly) {
  constexpr std::string_view kInline[] = {"'sha256-inlineA='", "'sha256-inlineB='"};
  constexpr std::string_view kScripts[] = {"'sha256-fileA='", "'sha256-fileB='"};
  const std::string base(pommeray::config::kContentSecurityPolicy);
  auto with_script_src = [&](std::string_view sources) {
    std::string policy = base;
    const std::string directive = "script-src 'self'";
    // Puts the sources right after 'self'. If the configured policy lacked this exact text, find
    // would return npos and replace would throw, failing the test.
    policy.replace(policy.find(directive), directive.size(), directive + std::string(sources));
    return policy;
  };

  // Where both kinds of hash are given, the page's come before the table's. The spacing case shows
  // directives rejoined with "; ", the empty one dropped and the name's case kept. A script-src
  // made from default-src takes over 'self' and blob: too, because the directive replaces the
  // fallback instead of adding to it.
  struct Case {
    const char* name;
    std::string_view base;
    std::span<const std::string_view> inline_hashes;
    std::span<const std::string_view> script_hashes;
    std::string expected;
  } const cases[] = {
      {"page with inline scripts", base, kInline, kScripts,
       with_script_src(" 'sha256-inlineA=' 'sha256-inlineB=' 'sha256-fileA=' 'sha256-fileB='")},
      {"page without inline scripts", base, {}, kScripts, with_script_src(" 'sha256-fileA=' 'sha256-fileB='")},
      {"nothing to add", base, {}, {}, base},
      {"spacing and an empty directive", "  default-src 'self' ;SCRIPT-SRC 'self';; img-src data: ;", kInline, {},
       "default-src 'self'; SCRIPT-SRC 'self' 'sha256-inlineA=' 'sha256-inlineB='; img-src data:"},
      {"no script-src: made from default-src", "default-src 'self' blob:; img-src data:", {}, kScripts,
       "default-src 'self' blob:; img-src data:; script-src 'self' blob: 'sha256-fileA=' 'sha256-fileB='"},
      {"neither directive: scripts are unrestricted", "img-src data:", kInline, kScripts, "img-src data:"},
  };
  for (const auto& c : cases) {
    // page_policy reads nothing of the page but its hashes and never looks it up, so the table can
    // do without entries and index.
    const AssetEntry page{"/index.html", {}, c.inline_hashes};
    const AssetTable table({}, {}, c.script_hashes);
    EXPECT_EQ(pommeray::web::page_policy(table, page, c.base), c.expected) << c.name;
  }
  // Pins the configured policy's length: a change of length in that constant has to be matched
  // here.
  EXPECT_EQ(base.size(), 262u);
}

}  // namespace
