// The command channel's message as the page's relay posts it, and the id recovered from a
// message that is refused.
#include "base/strict_json.h"
#include "platform/channel_message.h"
#include "tests/fuzz/check.h"

using namespace pommeray;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = fuzz::text_of(data, size);
  const auto message = platform::parse_channel_message(text);
  const auto recovered = platform::recover_call_id(text);
  if (!message) return 0;

  // The id a refused copy of the text would settle is the one the message carries.
  FUZZ_CHECK(recovered == message->id);
  if (message->args) {
    FUZZ_CHECK(message->args->is_object());
    for (const auto& pointer : message->repeated_keys) {
      if (pointer.empty() || fuzz::replaced_from_above(pointer, message->repeated_keys)) continue;
      FUZZ_CHECK(message->args->contains(Json::json_pointer(pointer)));
    }
  }

  // Written back as the relay would write it, it reads the same.
  Json written = {{"id", message->id}, {"cmd", message->command}};
  if (message->args) written["args"] = *message->args;
  else written["bytes"] = true;
  const auto again = platform::parse_channel_message(written.dump());
  FUZZ_CHECK(again && again->id == message->id && again->command == message->command && again->args == message->args &&
             again->repeated_keys.empty());

  // The answer envelope is JSON and names the call.
  const auto envelope = base::read_json(platform::answer_envelope(message->id, true, written));
  FUZZ_CHECK(envelope && envelope->at("id") == message->id);
  return 0;
}
