/*
 * Turns a name from outside into what a save dialog can propose. The cleaning comes first, since
 * the request builder takes its name as it is and reads the filter from the last dot.
 */
#include "platform/save_names.h"

#include <utility>

#include "base/ascii.h"

namespace pommeray::platform {

std::optional<std::string> clean_file_name(std::string_view text) {
  text = base::trim_ascii_blanks(text);
  while (!text.empty() && text.front() == '"') text.remove_prefix(1);
  while (!text.empty() && text.back() == '"') text.remove_suffix(1);
  // Blanks may also sit inside the quotes: " C:\docs\a.pdf " in quotes ends up as a.pdf.
  text = base::trim_ascii_blanks(text);
  // Only the last component of a path: a name says what a file is, never where it goes.
  if (const auto slash = text.find_last_of("/\\"); slash != std::string_view::npos) text.remove_prefix(slash + 1);
  std::string name;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Compared as unsigned, so the bytes of UTF-8 characters, 0x80 and up, are kept.
    if (c >= 0x20 && c != 0x7f) name.push_back(ch);
  }
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  return name;
}

std::string save_filter_label(std::string_view extension) {
  if (base::equal_ignoring_ascii_case(extension, "pdf")) return "PDF document";
  if (base::equal_ignoring_ascii_case(extension, "zip")) return "ZIP archive";
  return "Document";
}

SaveRequest save_request_for(std::string name, std::optional<std::filesystem::path> start) {
  std::optional<SaveFilter> filter;
  const auto dot = name.rfind('.');
  // A leading dot starts no extension: .profile gets no filter, while a.tar.gz gets one for gz.
  if (dot != std::string::npos && dot != 0) {
    const std::string extension = name.substr(dot + 1);
    filter = SaveFilter{save_filter_label(extension), extension};
  }
  return SaveRequest{std::move(name), std::move(start), std::move(filter)};
}

}  // namespace pommeray::platform
