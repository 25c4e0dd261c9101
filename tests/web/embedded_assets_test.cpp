// Checks over the real table linked into the program.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/web/html_scripts.h"
#include "web/embed/assets.h"

namespace {

using pommeray::web::AssetEntry;

TEST(EmbeddedAssets, EveryEntryDecompressesAndIsFoundByItsPath) {
  const auto& table = pommeray::web::embedded_assets();
  // Without this an empty table would pass the loop unchecked.
  ASSERT_GT(table.entries().size(), 0u);
  for (const AssetEntry& entry : table.entries()) {
    // The address comparison also fails if the generated entries are not in the slot order the
    // index expects.
    EXPECT_EQ(table.find(entry.path), &entry) << entry.path;
    EXPECT_TRUE(pommeray::web::decompress(entry.compressed).has_value()) << entry.path;
  }
}

TEST(EmbeddedAssets, InlineScriptsOfEveryPageMatchItsHashList) {
  const auto& table = pommeray::web::embedded_assets();
  int pages = 0;
  for (const AssetEntry& entry : table.entries()) {
    if (!entry.path.ends_with(".html")) continue;
    ++pages;
    const auto body = pommeray::web::decompress(entry.compressed);
    ASSERT_TRUE(body.has_value()) << entry.path;
    // The hashes are taken from the unpacked page by a separate reader and compared with the
    // packed list as whole vectors, so count, order and text must all agree.
    const std::vector<std::string> expected = testsupport::inline_script_hashes(std::string(body->begin(), body->end()));
    EXPECT_EQ(std::vector<std::string>(entry.inline_script_hashes.begin(), entry.inline_script_hashes.end()), expected)
        << entry.path;
  }
  // If the table's pages stopped ending in ".html", the loop would skip everything and still pass;
  // this catches that.
  EXPECT_GT(pages, 0);
  // The root page carries the text-size script before the router's payload pushes.
  EXPECT_GE(table.find("/index.html")->inline_script_hashes.size(), 2u);
}

// The shared style sheet (the tokens under :root, the card, the button) stands before every
// module's, which refine it; loaded after them, it undid their rules.
TEST(EmbeddedAssets, EveryPageLoadsTheSharedStyleSheetFirst) {
  const auto& table = pommeray::web::embedded_assets();
  // A missing entry and one that doesn't decode both give an empty string, which fails the
  // caller's check: html.empty() for a page, the ":root{" prefix for a style sheet.
  const auto text_of = [&](std::string_view path) -> std::string {
    const AssetEntry* entry = table.find(path);
    if (!entry) return {};
    const auto body = pommeray::web::decompress(entry->compressed);
    return body ? std::string(body->begin(), body->end()) : std::string();
  };
  for (const std::string_view page : {"/index.html", "/units/index.html", "/settings/index.html", "/drivers/detail/index.html"}) {
    const std::string html = text_of(page);
    ASSERT_FALSE(html.empty()) << page;
    const std::string marker = "<link rel=\"stylesheet\" href=\"";
    const auto at = html.find(marker);
    ASSERT_NE(at, std::string::npos) << page;
    const auto start = at + marker.size();
    // Takes the text up to the closing quote: with href="/a.css" start is at the "/" and the
    // length is 6. The result must be an exact table path, as text_of goes through find, which
    // strips no query.
    const std::string first = html.substr(start, html.find('"', start) - start);
    EXPECT_TRUE(text_of(first).starts_with(":root{")) << page << " loads " << first << " first";
  }
}

TEST(EmbeddedAssets, EveryScriptFileIsHashed) {
  const auto& table = pommeray::web::embedded_assets();
  const std::set<std::string_view> listed(table.script_hashes().begin(), table.script_hashes().end());
  // Owns its strings because hash dies with each turn of the loop. With sets on both sides, two
  // script files with equal bytes count once.
  std::set<std::string> files;
  for (const AssetEntry& entry : table.entries()) {
    if (!entry.path.ends_with(".js") && !entry.path.ends_with(".mjs")) continue;
    const auto body = pommeray::web::decompress(entry.compressed);
    ASSERT_TRUE(body.has_value());
    const std::string hash = testsupport::policy_hash(std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
    EXPECT_TRUE(listed.contains(hash)) << entry.path;
    files.insert(hash);
  }
  // Given that every file's hash was found in the list above, equal sizes mean the list has no
  // hash that belongs to no script file.
  EXPECT_EQ(files.size(), listed.size());
}

TEST(EmbeddedAssets, ServesTheExportedRoutesAndPdfJsData) {
  const auto& table = pommeray::web::embedded_assets();
  // "/404/" loses its slash and meets "/404.html" before "/404/index.html"; asking for the full
  // path reaches the other file. "/no-such-page/" fails with all three of its own candidates and
  // gets the root page.
  struct Case {
    std::string_view request;
    std::string_view path;
    std::string_view media_type;
  } const cases[] = {
      {"/", "/index.html", "text/html; charset=utf-8"},
      {"/index.txt", "/index.txt", "text/plain; charset=utf-8"},
      {"/404.html", "/404.html", "text/html; charset=utf-8"},
      {"/404/", "/404.html", "text/html; charset=utf-8"},  // "/404" + ".html" comes first
      {"/404/index.html", "/404/index.html", "text/html; charset=utf-8"},
      {"/apply/-/", "/apply/-/index.html", "text/html; charset=utf-8"},
      {"/platform/referrers/-/index.txt?_rsc=1", "/platform/referrers/-/index.txt", "text/plain; charset=utf-8"},
      {"/pdfjs/6.3.289/pdf.worker.min.mjs", "/pdfjs/6.3.289/pdf.worker.min.mjs", "text/javascript; charset=utf-8"},
      {"/pdfjs/6.3.289/wasm/openjpeg.wasm", "/pdfjs/6.3.289/wasm/openjpeg.wasm", "application/wasm"},
      {"/og-image.png", "/og-image.png", "image/png"},
      {"/favicon.ico", "/favicon.ico", "image/vnd.microsoft.icon"},
      {"/no-such-page/", "/index.html", "text/html; charset=utf-8"},  // a route the export does not hold
  };
  for (const auto& c : cases) {
    const auto answer = pommeray::web::lookup(table, c.request);
    ASSERT_TRUE(answer.has_value()) << c.request;
    EXPECT_EQ(answer->path, c.path) << c.request;
    EXPECT_EQ(answer->media_type, c.media_type) << c.request;
    if (answer->is_html) {
      // One header value: no line breaks, every page hash in script-src.
      EXPECT_EQ(answer->content_security_policy.find_first_of("\r\n"), std::string::npos);
      // The hashes come from the entry the case names, so "/no-such-page/" must carry those of the
      // root page.
      for (const auto& hash : table.find(c.path)->inline_script_hashes) {
        EXPECT_NE(answer->content_security_policy.find(hash), std::string::npos) << c.request;
      }
    }
  }
}

}  // namespace
