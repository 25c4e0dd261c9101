// The argument decoder over the arguments of a channel message, with the settings argument of
// the save command, which refuses a key given twice as the settings file does.
#include "app/args.h"
#include "app/settings.h"
#include "base/strict_json.h"
#include "platform/channel_message.h"
#include "tests/fuzz/check.h"

using namespace pommeray;

namespace {

template <class Call>
void decode(Call call) {
  try {
    (void)call();
  } catch (const app::ArgError& e) {
    FUZZ_CHECK(*e.what() != '\0');
  }
}

bool touches_settings(const std::string& pointer) {
  return pointer.empty() || pointer == "/settings" || pointer.starts_with("/settings/");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto message = platform::parse_channel_message(fuzz::text_of(data, size));
  if (!message) return 0;
  const app::Args args(message->command, message->args, message->repeated_keys);

  std::vector<std::string> keys = {"settings", "path", "fileName"};
  if (message->args) {
    for (const auto& [key, value] : message->args->items()) keys.push_back(key);
  }
  for (const auto& key : keys) {
    decode([&] { return args.text(key); });
    decode([&] { return args.optional_text(key); });
    decode([&] { return args.boolean(key); });
    decode([&] { return args.optional_boolean(key); });
    decode([&] { return args.texts(key); });
  }

  std::optional<app::Settings> requested;
  decode([&] { return requested = args.custom("settings", app::read_settings, app::RepeatedKeys::refused); });
  if (!requested) return 0;
  // Never a record from a text that gave one of its keys twice.
  for (const auto& pointer : message->repeated_keys) FUZZ_CHECK(!touches_settings(pointer));
  // Normalised and saved, the record reads back the same.
  const auto saved = app::normalise_settings(*requested);
  FUZZ_CHECK(app::normalise_settings(saved) == saved);
  const auto file = base::read_json(app::settings_file_text(saved), {base::kDefaultJsonDepth, true});
  FUZZ_CHECK(file && app::normalise_settings(app::read_settings(*file)) == saved);
  return 0;
}
