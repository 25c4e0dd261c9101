#pragma once
#include <string_view>

#include "config/app_config.h"

namespace pommeray::platform {

// A call is taken only from the main window, while its top document is one of our own pages.
inline bool call_allowed(std::string_view window_label, std::string_view top_document_address) {
  if (window_label != config::kMainWindow.label) return false;
  auto origin = config::kAppOrigin;
  return top_document_address.size() > origin.size() && top_document_address.starts_with(origin) &&
         top_document_address[origin.size()] == '/';
}

}  // namespace pommeray::platform
