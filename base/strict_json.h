#pragma once
// Reading JSON that comes from outside the program: the service, a page or a file a user may
// have edited. Nesting is capped (a deep document can exhaust the stack of whoever walks it
// later), and a reader that must not let a second copy of a key win can refuse duplicates,
// which the JSON library would otherwise let overwrite the first.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace pommeray::base {

inline constexpr int kDefaultJsonDepth = 64;

struct JsonLimits {
  int max_depth = kDefaultJsonDepth;  // objects and arrays inside each other, the outermost counting 1
  bool refuse_duplicate_keys = false;
};

// The document, with its keys in the order written; none when the text is not one JSON value,
// nests deeper than the limit, or repeats a key of an object while that is refused.
std::optional<Json> read_json(std::string_view text, JsonLimits limits = {});

// The same, telling why a text was refused and where keys were repeated.
struct JsonReading {
  std::optional<Json> document;
  // When refused, for a log line: the parser's own description, "the key `{key}` is given
  // twice" or "it nests deeper than {n} levels".
  std::string fault;
  // Keys given twice while that is allowed (the document keeps the last copy), each as the
  // JSON pointer of the key, "/args/settings" for instance.
  std::vector<std::string> repeated;
};
JsonReading read_json_reporting(std::string_view text, JsonLimits limits = {});

}  // namespace pommeray::base
