#pragma once
// Where the main view's top frame may go: it stays on the app's own pages.
#include <string>
#include <string_view>

namespace pommeray::platform {

enum class MainFrameNavigation {
  proceed,       // one of our own pages
  open_outside,  // an http or https address elsewhere: the default browser shows it
  download,      // a link to a data: address: the page's own bytes, saved (page_downloads.h)
  refuse,        // anything else
};

// The scheme of an address in lower case, read the way URL parsers do (leading blanks and
// controls skipped); empty when it has none.
std::string address_scheme(std::string_view address);

// What becomes of a navigation of the main view's top frame to address; by_link when a link
// was followed (clicked, or a download link the page clicks for the user).
MainFrameNavigation main_frame_navigation(std::string_view address, bool by_link);

// WebKitGTK does not say which frame a navigation is for. The pages' policy admits frames of
// the app's origin and blob: only; the documents such a frame may hold that bring nothing from
// outside (about:blank, about:srcdoc, blob: of the app's origin) are left to WebKit, so that
// the pages' own frames keep working.
bool left_to_subframes(std::string_view address);

}  // namespace pommeray::platform
