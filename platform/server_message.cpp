/*
 * Pulls a readable text out of a refusal's JSON body; refusal_sentence falls back to a sentence
 * built from the status when that text is absent or empty.
 */
#include "platform/server_message.h"

#include <utility>

#include "base/strict_json.h"

namespace pommeray::platform {

std::optional<std::string> server_message(std::string_view body) {
  const auto document = base::read_json(body);
  if (!document || !document->is_object()) return std::nullopt;
  const auto message = document->find("message");
  if (message == document->end()) return std::nullopt;
  if (message->is_string()) return message->get<std::string>();
  if (!message->is_array()) return std::nullopt;
  // Elements that are no text are skipped without leaving a separator: ["a", 5, "b"] gives "a; b".
  // A list with no texts gives an empty string, not none.
  std::string text;
  bool first = true;
  for (const auto& element : *message) {
    if (!element.is_string()) continue;
    if (!first) text += "; ";
    text += element.get_ref<const std::string&>();
    first = false;
  }
  return text;
}

std::string refusal_sentence(long status, std::string_view body, std::string_view what) {
  if (auto message = server_message(body); message && !message->empty()) return std::move(*message);
  return "The server refused the " + std::string(what) + " (" + std::to_string(status) + ").";
}

}  // namespace pommeray::platform
