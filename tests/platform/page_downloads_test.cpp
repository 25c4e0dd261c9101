// Downloads in the main window's context: which the page may save (a table), and the real main
// view saving its own bytes through the save dialog while everything else is refused (Display*,
// under Xvfb).
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>
#include "platform/fakes/fake_dialogs.h"
#include "platform/main_thread.h"
#include "platform/page_downloads.h"
#include "platform/part_file.h"
#include "platform/webview_host.h"
#include "tests/platform/display_loop.h"
#include "tests/platform/download_watch.h"
#include "tests/platform/test_folder.h"

namespace pommeray::platform {
namespace {

using testing_support::display_ready;
using testing_support::pump_until;

namespace fs = std::filesystem;
using testing_support::fresh_folder;
using testing_support::read_text;

TEST(PageDownloadPolicy, OnlyTheMainPageSavesItsOwnBytes) {
  struct Case {
    const char* name;
    bool in_main_view;
    const char* page;
    const char* download;
    bool saved;
  };
  constexpr const char* kPage = "app://localhost/units/";
  // Saving takes three things at once: the main view, a page on the app's own origin, and a
  // download that is a data: address or a blob of that origin. The later rows break one of these
  // at a time; a blob address that ends right after the origin is refused too.
  const Case cases[] = {
      {"a blob of the app's origin", true, kPage, "blob:app://localhost/5c1e3f0a-2b7d-4a39-9c55-0d4f6b1e2a77", true},
      {"a data: address", true, kPage, "data:application/pdf;base64,JVBERi0=", true},
      {"a data: address in capitals", true, kPage, "DATA:text/plain,x", true},
      {"a blob of another origin", true, kPage, "blob:https://example.com/5c1e3f0a", false},
      {"a blob of a look-alike origin", true, kPage, "blob:app://localhost.evil.example/1", false},
      {"a blob without its origin's path", true, kPage, "blob:app://localhost", false},
      {"https", true, kPage, "https://vantrelle.com/api/v1/documents/1/file", false},
      {"http", true, kPage, "http://127.0.0.1:6231/file", false},
      {"an app page itself", true, kPage, "app://localhost/units/", false},
      {"file", true, kPage, "file:///etc/passwd", false},
      {"nothing", true, kPage, "", false},
      {"a popup of the main view", false, kPage, "blob:app://localhost/5c1e3f0a", false},
      {"a popup's data: address", false, kPage, "data:text/plain,x", false},
      {"the main view away from the app", true, "https://example.com/", "data:text/plain,x", false},
      {"the main view on about:blank", true, "about:blank", "blob:app://localhost/5c1e3f0a", false},
  };
  for (const auto& c : cases) EXPECT_EQ(saves_page_download(c.in_main_view, c.page, c.download), c.saved) << c.name;
}

// Searches the widget tree depth first and returns the first web view, or null if there is none.
// The result is borrowed from its container.
WebKitWebView* view_in(GtkWidget* widget) {
  if (WEBKIT_IS_WEB_VIEW(widget)) return WEBKIT_WEB_VIEW(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  WebKitWebView* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* child = children; child != nullptr && found == nullptr; child = child->next)
    found = view_in(GTK_WIDGET(child->data));
  // Frees only the list; the children still belong to the container.
  g_list_free(children);
  return found;
}

class DisplayPageDownloads : public ::testing::Test {
 protected:
  void SetUp() override {
    // TearDown runs after a skip as well, which is why it checks each thing before undoing it.
    if (!display_ready()) GTEST_SKIP() << "no display";
    mark_main_thread();
    // With this mask a new file of mode 0666 ends up as 0644, the mode the test expects of the
    // saved file, whatever the mask of the shell that started it.
    old_mask_ = ::umask(022);
    // Non-unique, so registering does not hand this run over to another instance with the same
    // identifier.
    app_ = gtk_application_new("com.pommeray.desktop.download-test", G_APPLICATION_NON_UNIQUE);
    ASSERT_TRUE(g_application_register(G_APPLICATION(app_), nullptr, nullptr));
    HostOptions options;
    options.identifier = "com.pommeray.desktop.dev";
    options.website_data_dir = (fresh_folder("data") / "main-webview").string();
    options.hardware_rendering = false;
    host_ = std::make_unique<WebviewHost>(
        app_, options,
        [](std::string_view) {
          // The same page answers whatever path is asked for, so the view has a document on the
          // app's origin without real assets.
          static constexpr std::string_view kPage = "<!doctype html><title>page</title><p>the app's page</p>";
          return std::optional<AssetAnswer>(
              AssetAnswer{std::vector<std::uint8_t>(kPage.begin(), kPage.end()), "text/html", std::nullopt});
        },
        HostScripts{});
    // The lambda reads locked_ whenever it is called, which lets a test lock the program halfway
    // through.
    host_->save_page_downloads({&dialogs_, [this] { return !locked_; }, temp_});
    host_->create_configured_windows();
    view_ = view_in(GTK_WIDGET(host_->window("main")));
    ASSERT_NE(view_, nullptr);
    // A view that has not started loading also reports that it is not loading, so the address is
    // checked as well.
    ASSERT_TRUE(pump_until([&] {
      const char* uri = webkit_web_view_get_uri(view_);
      return !webkit_web_view_is_loading(view_) && uri != nullptr && std::string_view(uri).starts_with("app://");
    })) << "the page did not load";
    downloads_.watch(webkit_web_view_get_context(view_));
    // The page keeps the detail of the saved event in a global, where run() can read it later. The
    // comma expression makes the script's value 0 instead of undefined.
    EXPECT_EQ(run("(window.addEventListener('druvo:file-saved', (e) => { window.__saved = e.detail; }), 0)"), "0");
  }

  void TearDown() override {
    if (host_) {
      for (const char* label : {"popup-1", "main"}) {
        // The popup exists only if the test opened one, so a missing window is passed over.
        if (GtkWindow* window = host_->window(label)) gtk_widget_destroy(GTK_WIDGET(window));
      }
      // The host was given a pointer to dialogs_ and a lambda on this fixture, so it goes while
      // both are still alive.
      host_.reset();
    }
    if (app_) g_object_unref(app_);
    if (old_mask_) ::umask(*old_mask_);
  }

  // The script's value as JSON text, once the page has run it.
  std::string run(const std::string& script) {
    // Shared with the callback, because the wait below can time out and return first; a late
    // answer then writes to memory that still exists.
    auto answer = std::make_shared<std::optional<std::string>>();
    // The script has to be an expression, as it is placed after a return. JSON.stringify gives
    // undefined for an undefined value, and the fallback turns that into the text null.
    const std::string wrapped = "JSON.stringify((() => { return " + script + "; })()) ?? 'null'";
    webkit_web_view_evaluate_javascript(
        view_, wrapped.c_str(), -1, nullptr, nullptr, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
          auto* out = static_cast<std::shared_ptr<std::optional<std::string>>*>(data);
          GError* error = nullptr;
          // The value is null when the script throws. The answer then becomes a text starting with
          // (failed:, so a script error shows up in the comparison instead of as a timeout.
          JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
          char* text = value != nullptr ? jsc_value_to_string(value) : nullptr;
          **out = text != nullptr ? std::string(text) : std::string("(failed: ") + (error ? error->message : "") + ")";
          if (error != nullptr) g_error_free(error);
          g_free(text);
          if (value != nullptr) g_object_unref(value);
          delete out;
        },
        new std::shared_ptr<std::optional<std::string>>(answer));
    EXPECT_TRUE(pump_until([&] { return answer->has_value(); })) << script;
    return answer->value_or("");
  }

  // A link with the download attribute, clicked in the page (or in `where`, a window of it).
  void click_download(const std::string& href, const std::string& name, const std::string& where = "window") {
    // href is pasted in as a JavaScript expression, so a caller quotes a literal address itself.
    // The name goes through JSON, which keeps the apostrophe in "unit 12's copy.pdf" from ending a
    // string.
    EXPECT_EQ(run("(() => { const w = " + where + "; const a = w.document.createElement('a'); a.href = " + href +
                  "; a.download = " + nlohmann::json(name).dump() + "; w.document.body.append(a); a.click(); return 0; })()"),
              "0");
  }

  // The folder may not have been created yet, which counts as having no part files.
  bool part_files_left() const { return fs::exists(part_folder(temp_)) && !fs::is_empty(part_folder(temp_)); }

  GtkApplication* app_ = nullptr;
  std::unique_ptr<WebviewHost> host_;
  WebKitWebView* view_ = nullptr;
  fakes::FakeDialogs dialogs_;
  bool locked_ = false;
  fs::path temp_ = fresh_folder("temp");
  fs::path target_ = fresh_folder("target");
  // Given a folder of its own, so a download that the program's handler does not take shows up
  // there as a file.
  testing_support::DownloadWatch downloads_{fresh_folder("let-through")};
  // Empty until SetUp has changed the mask, so a skipped test does not restore a mask it never
  // read.
  std::optional<::mode_t> old_mask_;  // the user's usual mode is 0644 under this test
};

TEST_F(DisplayPageDownloads, ThePagesOwnBytesGoThroughTheSaveDialogAndNothingElseIsSaved) {
  // A blob of the page: the dialog proposes the page's name; the chosen place gets its bytes.
  click_download("URL.createObjectURL(new Blob([new Uint8Array([0x25, 0x50, 0x00, 0xff, 0x0a, 0xc3, 0xa9])]))",
                 "unit 12's copy.pdf");
  // The blob includes a zero byte, 0xff and a two-byte UTF-8 character, so treating it as text
  // anywhere on the way would change the result.
  ASSERT_TRUE(pump_until([&] { return dialogs_.saves.size() == 1; })) << "no save dialog";
  EXPECT_EQ(dialogs_.saves[0].request.name, "unit 12's copy.pdf");
  EXPECT_EQ(dialogs_.saves[0].request.filter, (SaveFilter{"PDF document", "pdf"}));
  // Differs from the proposed name on purpose: the place chosen in the dialog decides, not the
  // page.
  const fs::path chosen = target_ / "copy.pdf";
  dialogs_.answer_save(SaveChosen{chosen});
  // While the global is unset the expression yields null, so the loop polls the page until the
  // event has arrived.
  ASSERT_TRUE(pump_until([&] { return run("window.__saved ?? null") != "null"; })) << "the page heard nothing";
  EXPECT_EQ(nlohmann::json::parse(run("window.__saved")), (nlohmann::json{{"path", chosen.string()}, {"bytes", 7}}));
  // The length is given because the text contains a zero byte, where a plain C string would end
  // after two characters.
  EXPECT_EQ(read_text(chosen), std::string("%P\0\xff\n\xc3\xa9", 7));
  struct stat st {};
  // lstat does not follow a link, so the mode checked is that of the chosen path itself.
  ASSERT_EQ(::lstat(chosen.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644U) << "not the user's usual mode";
  EXPECT_FALSE(part_files_left());

  // A data: address, cancelled in the dialog: nothing is saved, and the part file goes.
  click_download("'data:text/plain,notes%20of%20the%20page'", "notes.txt");
  ASSERT_TRUE(pump_until([&] { return dialogs_.saves.size() == 2; })) << "no save dialog";
  EXPECT_EQ(dialogs_.saves[1].request.name, "notes.txt");
  dialogs_.answer_save(SaveCancelled{});
  // Waits for both, as the download's end and the removal of the part file need not fall in the
  // same turn of the loop.
  ASSERT_TRUE(pump_until([&] { return downloads_.ended == 2 && !part_files_left(); }));

  // The page's own blob, but from a window the page opened: refused before anything is asked.
  (void)run("(window.__popup = window.open(''), 0)");
  click_download("window.__popup.URL.createObjectURL(new window.__popup.Blob(['from the popup']))", "popup.txt",
                 "window.__popup");
  // No dialog is awaited here or in the locked case; the unchanged count of saves at the end shows
  // that neither asked.
  ASSERT_TRUE(pump_until([&] { return downloads_.ended == 3; }));

  // While the program is locked, not even the page's own bytes.
  locked_ = true;
  click_download("URL.createObjectURL(new Blob(['while locked']))", "locked.txt");
  ASSERT_TRUE(pump_until([&] { return downloads_.ended == 4; }));

  EXPECT_EQ(downloads_.started, 4);
  // Of the four downloads only the first was saved. The one cancelled in the dialog, the popup's
  // and the locked one make three.
  EXPECT_EQ(downloads_.cancelled, 3);
  EXPECT_EQ(dialogs_.saves.size(), 2U);
  // The whole folder is compared, so an extra file under any other name would fail the test too.
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(target_), fs::directory_iterator()),
            std::vector<fs::path>{chosen});
  EXPECT_FALSE(part_files_left());
  EXPECT_TRUE(fs::is_empty(downloads_.folder)) << "a download went past the program's handler";
}

}  // namespace
}  // namespace pommeray::platform
