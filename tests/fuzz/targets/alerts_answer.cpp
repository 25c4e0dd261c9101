// The body of the alerts answer, and what is made of each alert it gives.
#include <string>

#include "alerts/alerts_response.h"
#include "base/json.h"
#include "tests/fuzz/check.h"

using namespace pommeray;

namespace {

Json optional_text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

Json as_json(const alerts::Alert& alert) {
  return {{"unitId", alert.unitId},        {"unitNumber", alert.unitNumber},
          {"driverUserId", alert.driverUserId}, {"type", alert.type},
          {"documentType", optional_text(alert.documentType)}, {"message", alert.message},
          {"dueDate", optional_text(alert.dueDate)}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto body = fuzz::text_of(data, size);
  const auto alerts = alerts::decode_alerts_response(body);
  if (!alerts) return 0;
  Json list = Json::array();
  for (const auto& alert : *alerts) {
    (void)alerts::alert_key(alert);
    FUZZ_CHECK(!alerts::alert_text(alert).empty() || alert.type.empty());
    list.push_back(as_json(alert));
  }
  // The same alerts, written out whole, read the same bare or wrapped.
  FUZZ_CHECK(alerts::decode_alerts_response(list.dump()) == alerts);
  FUZZ_CHECK(alerts::decode_alerts_response(Json{{"items", list}}.dump()) == alerts);
  // White space around the value changes nothing.
  FUZZ_CHECK(alerts::decode_alerts_response(" \t\r\n" + std::string(body) + "\n") == alerts);
  return 0;
}
