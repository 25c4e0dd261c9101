#include "alerts/alerts_response.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "base/strict_json.h"

namespace pommeray::alerts {
namespace {

constexpr std::array<std::string_view, 7> kFields = {"unitId",  "unitNumber", "driverUserId", "type",
                                                     "documentType", "message", "dueDate"};

// Duplicate keys are refused only in two places (an alert's own fields, and "items"), so the
// document is read with duplicates allowed and the reader's list of repeated keys is looked up.
class Repeats {
 public:
  explicit Repeats(std::vector<std::string> pointers) : pointers_(std::move(pointers)) {}

  bool has(const std::string& pointer) const {
    return std::find(pointers_.begin(), pointers_.end(), pointer) != pointers_.end();
  }

  // One of the seven fields given twice in the alert at `alert` (a JSON pointer).
  bool in_alert(const std::string& alert) const {
    return std::any_of(kFields.begin(), kFields.end(),
                       [&](std::string_view field) { return has(alert + "/" + std::string(field)); });
  }

 private:
  std::vector<std::string> pointers_;
};

// A text field: absent gives the fallback; anything but a string is invalid.
bool read_text(const Json& value, std::string& out) {
  if (!value.is_string()) return false;
  out = value.get<std::string>();
  return true;
}

bool read_optional_text(const Json& value, std::optional<std::string>& out) {
  if (value.is_null()) {
    out.reset();
    return true;
  }
  if (!value.is_string()) return false;
  out = value.get<std::string>();
  return true;
}

bool read_field(std::size_t index, const Json& value, Alert& alert) {
  switch (index) {
    case 0: return read_text(value, alert.unitId);
    case 1: return read_text(value, alert.unitNumber);
    case 2: return read_text(value, alert.driverUserId);
    case 3: return read_text(value, alert.type);
    case 4: return read_optional_text(value, alert.documentType);
    case 5: return read_text(value, alert.message);
    default: return read_optional_text(value, alert.dueDate);
  }
}

std::optional<Alert> read_alert(const Json& value, const std::string& pointer, const Repeats& repeats) {
  Alert alert;
  if (value.is_object()) {
    if (repeats.in_alert(pointer) || !value.contains("type")) return std::nullopt;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
      const auto it = value.find(std::string(kFields[i]));
      if (it != value.end() && !read_field(i, *it, alert)) return std::nullopt;
    }
    return alert;
  }
  if (value.is_array()) {
    if (value.size() < 4 || value.size() > kFields.size()) return std::nullopt;
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (!read_field(i, value[i], alert)) return std::nullopt;
    }
    return alert;
  }
  return std::nullopt;
}

// `pointer` is where the list stands in the document ("" for the root).
std::optional<std::vector<Alert>> read_list(const Json& list, const std::string& pointer, const Repeats& repeats) {
  if (!list.is_array()) return std::nullopt;
  std::vector<Alert> alerts;
  alerts.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    auto alert = read_alert(list[i], pointer + "/" + std::to_string(i), repeats);
    if (!alert) return std::nullopt;
    alerts.push_back(std::move(*alert));
  }
  return alerts;
}

std::optional<std::vector<Alert>> read_wrapped(const Json& document, const Repeats& repeats) {
  if (!document.is_object() || repeats.has("/items")) return std::nullopt;
  const auto items = document.find("items");
  if (items == document.end()) return std::nullopt;
  return read_list(*items, "/items", repeats);
}

}  // namespace

std::optional<std::vector<Alert>> decode_alerts_response(std::string_view body) {
  // The JSON reader would pass over a byte order mark; only white space may precede the value.
  if (body.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  base::JsonReading reading = base::read_json_reporting(body, {base::kDefaultJsonDepth, false});
  if (!reading.document) return std::nullopt;
  const Repeats repeats(std::move(reading.repeated));
  if (auto wrapped = read_wrapped(*reading.document, repeats)) return wrapped;
  return read_list(*reading.document, "", repeats);
}

}  // namespace pommeray::alerts
