/*
 * Checks an address against four schemes and hands it to the desktop's default program.
 * open_address passes the text through openable_address and gives the launcher only the form that
 * comes back, so a refused text never reaches it. An empty optional means success from
 * open_address and the launcher, but a refusal from openable_address. The later form runs the same
 * steps on the blocking pool.
 */
#include "platform/opener.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "base/tasks.h"
#include "platform/outside_programs.h"

namespace pommeray::platform {

namespace {

// GUri's parser lets through characters a URI may not hold (spaces, controls, quotes);
// the address must already be written in URI characters only.
bool only_uri_characters(std::string_view text) {
  constexpr std::string_view kAllowed = "-._~:/?#[]@!$&'()*+,;=%";
  return std::all_of(text.begin(), text.end(), [&](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 && (std::isalnum(u) != 0 || kAllowed.find(c) != std::string_view::npos);
  });
}

}  // namespace

std::optional<std::string> openable_address(std::string_view url) {
  if (!only_uri_characters(url)) return std::nullopt;
  const std::string text(url);
  GError* error = nullptr;
  // g_uri_parse takes absolute addresses only, so text without a scheme ends here.
  GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, &error);
  if (uri == nullptr) {
    g_clear_error(&error);
    return std::nullopt;
  }
  // GUri hands the scheme back in lower case.
  const std::string scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  bool allowed = false;
  if (scheme == "http" || scheme == "https") {
    // A web address with a null or an empty host is refused; the mailto and tel branch does not
    // look at the host.
    allowed = host != nullptr && *host != '\0';
  } else {
    allowed = scheme == "mailto" || scheme == "tel";
  }
  std::optional<std::string> result;
  if (allowed) {
    // What gets launched is GUri's own writing of the parsed address, not the caller's text: HTTP:
    // comes out as http:.
    char* s = g_uri_to_string(uri);
    result = s;
    g_free(s);
  }
  g_uri_unref(uri);
  return result;
}

UriLauncher default_uri_launcher() {
  return [](const std::string& uri) -> std::optional<std::string> {
    GError* error = nullptr;
    GAppLaunchContext* context = outside_launch_context();
    const bool launched = g_app_info_launch_default_for_uri(uri.c_str(), context, &error);
    g_object_unref(context);
    if (launched) return std::nullopt;
    std::string message = error != nullptr ? error->message : "no program is set up to open it";
    g_clear_error(&error);
    return "Could not open the address: " + message;
  };
}

Opener::Opener(UriLauncher launcher) : launcher_(std::move(launcher)) {}

std::optional<std::string> Opener::open_address(std::string_view url) const {
  const std::optional<std::string> address = openable_address(url);
  if (!address) return std::string(kAddressNotOpenable);
  return launcher_(*address);
}

void Opener::open_address_later(std::string url, Done done) const {
  // The task holds its own copy of the launcher, so this Opener may be gone before it runs.
  base::spawn_blocking([launcher = launcher_, url = std::move(url), done = std::move(done)] {
    done(Opener(launcher).open_address(url));
  });
}

std::optional<std::string> open_address(std::string_view url) { return Opener().open_address(url); }

void open_address_later(std::string url, Opener::Done done) { Opener().open_address_later(std::move(url), std::move(done)); }

}  // namespace pommeray::platform
