/*
 * Reads JSON through the library's parser events, so that depth and repeated keys are checked
 * while the document grows. The parser calls Builder for each event, and a handler that returns
 * false ends the parse, usually after writing the reason into the JsonReading both sides share.
 * read_json_reporting then moves the finished document out or makes sure a fault is given;
 * read_json passes on the document alone.
 */
#include "base/strict_json.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pommeray::base {
namespace {

// Builds the document from the parser's events; stops the parse as soon as a rule is broken,
// so nothing deeper than the limit is ever built.
class Builder final : public nlohmann::json_sax<Json> {
 public:
  explicit Builder(JsonLimits limits, JsonReading& reading) : limits_(limits), reading_(reading) {}

  bool null() override { return put(Json(nullptr)); }
  bool boolean(bool value) override { return put(Json(value)); }
  bool number_integer(number_integer_t value) override { return put(Json(value)); }
  bool number_unsigned(number_unsigned_t value) override { return put(Json(value)); }
  bool number_float(number_float_t value, const string_t&) override { return put(Json(value)); }
  bool string(string_t& value) override { return put(Json(std::move(value))); }
  bool binary(binary_t&) override { return false; }

  bool start_object(std::size_t) override { return open(Json::object()); }
  bool key(string_t& name) override {
    // Each open object has its own set, so the same name in a nested object is no repeat.
    if (!keys_.back().insert(name).second) {
      if (limits_.refuse_duplicate_keys) {
        reading_.fault = "the key `" + name + "` is given twice";
        return false;
      }
      // Reading goes on and the later value wins. A key given three times is listed twice.
      reading_.repeated.push_back(pointer_to(name));
    }
    key_ = std::move(name);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_array() override { return close(); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
    // "[json.exception.parse_error.101] parse error at line 1, ..." without the library's tag.
    std::string_view what = error.what();
    if (what.starts_with("[json.exception.")) {
      if (const auto end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
    }
    reading_.fault = std::string(what);
    return false;
  }

  Json take() { return std::move(root_); }

 private:
  // Puts a value where the parser stands: the root, the next element, or under the last key.
  Json* place(Json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    // A repeated key finds its earlier slot here, so the new value takes the old one's position.
    Json& slot = parent[key_];
    slot = std::move(value);
    return &slot;
  }

  bool put(Json value) {
    place(std::move(value));
    return true;
  }

  bool open(Json container) {
    // Checked before anything is placed. With max_depth 2, "[[" opens and a third "[" is refused;
    // plain values do not count as a level.
    if (static_cast<int>(open_.size()) >= limits_.max_depth) {
      reading_.fault = "it nests deeper than " + std::to_string(limits_.max_depth) + " levels";
      return false;
    }
    const bool object = container.is_object();
    if (!open_.empty()) {
      const Json& parent = *open_.back();
      // Must come before place() adds the container, while the array's size is still the new
      // element's index: in [7, {}] the object gets "1".
      segments_.push_back(parent.is_array() ? std::to_string(parent.size()) : key_);
    }
    open_.push_back(place(std::move(container)));
    if (object) keys_.emplace_back();
    return true;
  }

  bool close() {
    // The kind is read before the pop, and only objects have a key set to drop.
    if (open_.back()->is_object()) keys_.pop_back();
    open_.pop_back();
    // The root has no segment, so there is one fewer than open containers. Closing the inner of
    // two leaves 1 open and 1 segment, which goes; closing the root finds none.
    if (!segments_.empty() && segments_.size() >= open_.size()) segments_.pop_back();
    return true;
  }

  // The JSON pointer of a key of the innermost open object.
  std::string pointer_to(const std::string& name) const {
    std::string pointer;
    auto append = [&pointer](const std::string& segment) {
      pointer += '/';
      for (const char c : segment) {
        // Escaped in a single pass, so the '~' of a fresh "~1" is not escaped again: "a/b" becomes
        // "a~1b".
        if (c == '~') pointer += "~0";
        else if (c == '/') pointer += "~1";
        else pointer += c;
      }
    };
    for (const auto& segment : segments_) append(segment);
    append(name);
    return pointer;
  }

  JsonLimits limits_;
  JsonReading& reading_;
  Json root_;
  // The path from the root to the innermost open container. The pointers stay valid because values
  // are added only to the innermost one, so siblings moved when it grows are already closed.
  std::vector<Json*> open_;
  std::vector<std::set<std::string>> keys_;
  std::vector<std::string> segments_;  // how each open container but the root is reached from its parent
  // Used by the value right after the key, so nested keys may overwrite it.
  std::string key_;
};

}  // namespace

JsonReading read_json_reporting(std::string_view text, JsonLimits limits) {
  JsonReading reading;
  Builder builder(limits, reading);
  try {
    if (Json::sax_parse(text, &builder)) {
      reading.document = builder.take();
      reading.fault.clear();
      return reading;
    }
  } catch (const Json::exception& e) {
    reading.fault = e.what();
  }
  // Covers a stop that gave no reason, as binary() does.
  if (reading.fault.empty()) reading.fault = "it is not JSON";
  return reading;
}

std::optional<Json> read_json(std::string_view text, JsonLimits limits) {
  return read_json_reporting(text, limits).document;
}

}  // namespace pommeray::base
