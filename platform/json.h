#pragma once
#include <nlohmann/json.hpp>

namespace pommeray {
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
}  // namespace pommeray
