/*
 * Puts job results into JSON and supplies the small text and ordering helpers that go with them.
 * The functions keep no state between calls and work on copies, so the values passed in stay as
 * they were.
 */
#include "bridge/records.h"

#include <cstdio>
#include <map>
#include <utility>

#include "base/utf8.h"

namespace pommeray::bridge {

// Presence decides, not the value: pages of 0 or truncated of false is written, while an unset
// field is left out rather than written as null.
Json JobResult::to_json() const {
  Json out = Json::object();
  out["id"] = id;
  out["ok"] = ok;
  if (status) out["status"] = *status;
  if (data) out["data"] = *data;
  if (errors) {
    Json list = Json::array();
    for (const auto& error : *errors) list.push_back(Json{{"message", error.message}});
    out["errors"] = std::move(list);
  }
  if (pages) out["pages"] = *pages;
  if (truncated) out["truncated"] = *truncated;
  return out;
}

JobResult refused_result(std::string id, std::string message) {
  JobResult result;
  result.id = std::move(id);
  result.errors = std::vector<ErrorMessage>{ErrorMessage{std::move(message)}};
  return result;
}

// The ellipsis counts towards n: "abcdef" with n = 4 gives "abc…", and with n = 1 just "…". An n
// of 0 is taken as 1, since n - 1 would otherwise wrap round.
std::string clip_text(std::string_view text, std::size_t n) {
  if (n == 0) n = 1;
  if (base::char_count(text) <= n) return std::string(text);
  return std::string(base::first_chars(text, n - 1)) + "…";
}

// Years are counted from 1 March, which puts the leap day last. For 951'782'400'000: days 11'016,
// z 730'484, era 4, doe 146'096, yoe 399, doy 365, mp 11, so day 29, month 2 and year 1999, raised
// to 2000: "2000-02-29T00:00:00.000Z".
std::string utc_time_text(std::uint64_t ms) {
  const std::uint64_t days = ms / 86'400'000;
  const std::uint64_t in_day = ms % 86'400'000;
  // Civil date of a day number (Howard Hinnant's days_from_civil, inverted).
  const std::uint64_t z = days + 719'468;
  const std::uint64_t era = z / 146'097;
  const std::uint64_t doe = z - era * 146'097;
  const std::uint64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
  std::uint64_t year = yoe + era * 400;
  const std::uint64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::uint64_t mp = (5 * doy + 2) / 153;
  const std::uint64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::uint64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February close the March-based year, so they belong to the next calendar year.
  if (month <= 2) ++year;

  // Even the largest ms gives a year of nine digits and 29 characters in all, so nothing is cut
  // off.
  char text[64];
  std::snprintf(text, sizeof text, "%04llu-%02llu-%02lluT%02llu:%02llu:%02llu.%03lluZ",
                static_cast<unsigned long long>(year), static_cast<unsigned long long>(month),
                static_cast<unsigned long long>(day), static_cast<unsigned long long>(in_day / 3'600'000),
                static_cast<unsigned long long>(in_day / 60'000 % 60),
                static_cast<unsigned long long>(in_day / 1000 % 60), static_cast<unsigned long long>(in_day % 1000));
  return text;
}

// Arrays keep their order and only their elements are sorted: {"b":[2,1],"a":{"d":1,"c":2}}
// becomes {"a":{"c":2,"d":1},"b":[2,1]}. The recursion goes as deep as the value is nested.
Json sorted_object(const Json& value) {
  if (value.is_array()) {
    Json out = Json::array();
    for (const auto& element : value) out.push_back(sorted_object(element));
    return out;
  }
  if (!value.is_object()) return value;
  // std::string orders by unsigned bytes; a later equal key replaces the earlier.
  std::map<std::string, Json> keys;
  for (const auto& [key, element] : value.items()) keys[key] = sorted_object(element);
  Json out = Json::object();
  for (auto& [key, element] : keys) out[key] = std::move(element);
  return out;
}

std::string_view session_text(Session session) {
  switch (session) {
    case Session::ok: return "ok";
    case Session::logged_out: return "logged_out";
    case Session::not_ready: return "not_ready";
    case Session::wrong_org: return "wrong_org";
    case Session::error: return "error";
  }
  return "error";
}

}  // namespace pommeray::bridge
