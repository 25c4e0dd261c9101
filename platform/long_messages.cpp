/*
 * Parses the two kinds of part messages, gathers the parts of long calls and hands out long
 * answers piece by piece. A parsed CallPart goes to CallAssembly::add, which appends in strict
 * order and gives back the whole text with the last part. In the other direction LongAnswers::put
 * cuts a text with part_ends and keeps it under a new key, and take serves the slices until the
 * last one is asked for. Both sides bound how many texts they hold: add refuses a further call,
 * while put drops the oldest answer.
 */
#include "platform/long_messages.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/strict_json.h"

namespace pommeray::platform {
namespace {

template <class T>
std::optional<T> whole_number(const Json& value) {
  if (!value.is_number_unsigned() && !value.is_number_integer()) return std::nullopt;
  // is_number_integer also holds for unsigned values, so one above the signed 64-bit maximum reads
  // as negative here and is refused too.
  if (value.is_number_integer() && value.get<std::int64_t>() < 0) return std::nullopt;
  return static_cast<T>(value.get<std::uint64_t>());
}

// An object with exactly these keys.
bool has_exactly(const Json& object, std::initializer_list<const char*> keys) {
  // With the sizes equal and the listed keys distinct, finding each of them proves there is no
  // extra one.
  if (!object.is_object() || object.size() != keys.size()) return false;
  for (const char* key : keys) {
    if (!object.contains(key)) return false;
  }
  return true;
}

}  // namespace

bool looks_like_long_message(std::string_view text) {
  // Matches the exact opening bytes, so the same JSON with a space after the brace is not taken
  // for a long message.
  return text.starts_with(R"({"part":)") || text.starts_with(R"({"take":)");
}

std::optional<LongMessage> parse_long_message(std::string_view text) {
  auto read = base::read_json(text, {4, true});
  // Exactly one member is allowed, so an object holding both part and take is refused.
  if (!read || !read->is_object() || read->size() != 1) return std::nullopt;
  if (auto part = read->find("part"); part != read->end()) {
    if (!has_exactly(*part, {"id", "index", "count", "text"}) || !(*part)["id"].is_number_integer() ||
        !(*part)["text"].is_string())
      return std::nullopt;
    // An id beyond 64-bit signed range would be gathered, and answered, under a wrapped one.
    const Json& id = (*part)["id"];
    if (id.is_number_unsigned() && id.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    auto index = whole_number<std::size_t>((*part)["index"]);
    auto count = whole_number<std::size_t>((*part)["count"]);
    if (!index || !count || *count == 0 || *index >= *count) return std::nullopt;
    return CallPart{(*part)["id"].get<std::int64_t>(), *index, *count, (*part)["text"].get<std::string>()};
  }
  if (auto take = read->find("take"); take != read->end()) {
    if (!has_exactly(*take, {"key", "index"})) return std::nullopt;
    auto key = whole_number<std::uint64_t>((*take)["key"]);
    auto index = whole_number<std::size_t>((*take)["index"]);
    if (!key || !index) return std::nullopt;
    return TakePart{*key, *index};
  }
  return std::nullopt;
}

std::vector<std::size_t> part_ends(std::string_view text, std::size_t part) {
  std::vector<std::size_t> ends;
  std::size_t start = 0;
  while (start < text.size()) {
    // With part 4, the five bytes of "abcé" would be cut at 4, inside the é; the end moves back to
    // 3, giving ends 3 and 5. Backing off stops at start + 1, so the loop always advances,
    // provided part is at least 1. Empty text gives no ends.
    std::size_t end = std::min(text.size(), start + part);
    // Back off continuation bytes so no part ends inside a character.
    while (end < text.size() && end > start + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    ends.push_back(end);
    start = end;
  }
  return ends;
}

CallAssembly::Added CallAssembly::add(CallPart part) {
  using Step = Added::Step;
  const base::SteadyTime now = clock_.steady_now();
  // Runs before the lookup, so a late part of an expired call finds no entry and is refused unless
  // its index is 0.
  std::erase_if(partials_, [now](const auto& entry) { return now - entry.second.last_part >= kLongCallIdleLimit; });
  auto it = partials_.find(part.id);
  if (it == partials_.end()) {
    // A new call starts at its first part, and only so many are gathered at once.
    if (part.index != 0 || partials_.size() >= kMaxLongMessagesAtOnce) return {Step::refused, {}};
    it = partials_.emplace(part.id, Partial{part.count, 0, {}, now}).first;
    // Parts are alike in size: growing the text as they come would copy it again and again.
    it->second.text.reserve(std::min(kMaxLongMessage, part.count * (part.text.size() + 16)));
  }
  Partial& partial = it->second;
  // One wrong part discards the whole call: after parts 0 and 1 of 3, a second part 1 erases the
  // entry, and part 2 is then refused as well. A first part passes through these checks too.
  if (part.count != partial.count || part.index != partial.next ||
      partial.text.size() + part.text.size() > kMaxLongMessage) {
    partials_.erase(it);
    return {Step::refused, {}};
  }
  partial.text += part.text;
  partial.last_part = now;
  if (++partial.next < partial.count) return {Step::more, {}};
  // The text is moved out before the erase, which destroys the entry that partial refers to.
  Added done{Step::complete, std::move(partial.text)};
  partials_.erase(it);
  return done;
}

LongAnswers::Stored LongAnswers::put(std::string text) {
  std::lock_guard lock(mutex_);
  while (entries_.size() >= kMaxLongMessagesAtOnce) entries_.erase(entries_.begin());
  // Keys only grow, so the map's first entry is the oldest, which is what the eviction above
  // relies on.
  const std::uint64_t key = next_key_++;
  // The ends have to be computed before the text is moved into the entry.
  auto ends = part_ends(text);
  const std::size_t count = ends.size();
  entries_.emplace(key, Entry{std::move(text), std::move(ends)});
  return {key, count};
}

std::optional<std::string> LongAnswers::take(std::uint64_t key, std::size_t index) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end() || index >= it->second.ends.size()) return std::nullopt;
  const auto& entry = it->second;
  // A part starts where the one before it ended: with ends 3 and 5, index 1 is the two bytes from
  // 3.
  const std::size_t start = index == 0 ? 0 : entry.ends[index - 1];
  std::string part = entry.text.substr(start, entry.ends[index] - start);
  // Asking for the last index erases the answer even if earlier parts were not taken; until then a
  // part can be taken again.
  if (index + 1 == entry.ends.size()) entries_.erase(it);
  return part;
}

}  // namespace pommeray::platform
