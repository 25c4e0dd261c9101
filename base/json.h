#pragma once
#include <nlohmann/json.hpp>

namespace pommeray {
using Json = nlohmann::ordered_json;  // key order is kept: several records are specified in order
using OrderedJson = nlohmann::ordered_json;
}  // namespace pommeray
