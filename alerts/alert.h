#pragma once
// One entry of the service's alerts list, kept exactly as sent, and how it is recognised again
// and shown.
#include <optional>
#include <string>

namespace pommeray::alerts {

// The fields in their declared order, which is also the order of the array form.
struct Alert {
  std::string unitId;
  std::string unitNumber;
  std::string driverUserId;
  std::string type;
  std::optional<std::string> documentType;
  std::string message;
  std::optional<std::string> dueDate;

  bool operator==(const Alert&) const = default;
};

// unitId|driverUserId|type|documentType|dueDate, none as empty text, nothing escaped. The
// wording and the unit number are left out, so a reworded alert is the same alert.
std::string alert_key(const Alert& alert);

// The message as received when it holds anything but Unicode white space; else the type with
// blanks for underscores, followed by " — " and the document type when there is one.
std::string alert_text(const Alert& alert);

}  // namespace pommeray::alerts
