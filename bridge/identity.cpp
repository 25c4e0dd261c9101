/*
 * Works out how this computer identifies itself to the service and turns that into up to three
 * request headers. The client id comes from the cache in QuarroState, then from the data folder,
 * then from fresh random bytes, while the machine name and version are read again for each
 * identity. quarro_header_values checks all three before add_quarro_headers copies them, so an
 * unusable value costs one header and not the whole request.
 */
#include "bridge/identity.h"

#include <openssl/err.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>

#include "base/log.h"
#include "base/utf8.h"
#include "platform/atomic_file.h"

namespace pommeray::bridge {
namespace {

constexpr std::size_t kClientIdLength = 32;
// This limit counts characters of a UTF-8 name; the one below counts bytes, after everything but
// printable ASCII has been dropped.
constexpr std::size_t kMachineNameChars = 64;
constexpr std::size_t kMachineHeaderChars = 80;

// Capital letters fail too, so a stored id in upper case is treated like a damaged one.
bool is_client_id(std::string_view text) {
  if (text.size() != kClientIdLength) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  // An empty file sets the fail bit on bytes and not on in, so it comes back as an empty string,
  // which the id check then refuses.
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return bytes.str();
}

std::string openssl_error() {
  const unsigned long code = ERR_get_error();
  if (code == 0) return "the random source gave no reason";
  std::array<char, 256> text{};
  ERR_error_string_n(code, text.data(), text.size());
  return text.data();
}

std::optional<std::string> new_client_id() {
  // Each byte becomes two hex digits, so 16 random bytes fill the 32 characters.
  std::array<unsigned char, kClientIdLength / 2> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    base::log_line("[quarro] this computer would not produce a random Quarro id: " + openssl_error());
    return std::nullopt;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string id;
  for (const unsigned char byte : bytes) {
    // The high half goes first: 0x3A adds "3" and then "a".
    id.push_back(kDigits[byte >> 4]);
    id.push_back(kDigits[byte & 0x0F]);
  }
  return id;
}

std::optional<std::string> system_host_name() {
  std::array<char, HOST_NAME_MAX + 1> name{};
  // The array starts zeroed and its last byte is kept out of the call, so the text ends even when
  // a cut name comes back without a terminator.
  if (gethostname(name.data(), name.size() - 1) != 0) return std::nullopt;
  return std::string(name.data());
}

// A name worth using: valid UTF-8 and not blank, trimmed.
std::optional<std::string> usable_name(const std::optional<std::string>& value) {
  if (!value || !base::valid_utf8(*value)) return std::nullopt;
  const std::string_view trimmed = base::trim_space(*value);
  if (trimmed.empty()) return std::nullopt;
  // Trimming comes first, so leading blanks do not use up the 64 characters.
  return std::string(base::first_chars(trimmed, kMachineNameChars));
}

}  // namespace

std::optional<std::string> load_or_create_client_id(const std::optional<std::filesystem::path>& folder) {
  std::filesystem::path path;
  if (folder) {
    path = *folder / kClientIdFile;
    // A missing or malformed file is no error: control falls through to a new id, which is then
    // written to the same path. Trimming lets a hand-edited file end in a newline.
    if (const auto text = read_whole_file(path); text && base::valid_utf8(*text)) {
      const std::string_view trimmed = base::trim_space(*text);
      if (is_client_id(trimmed)) return std::string(trimmed);
    }
  }
  auto id = new_client_id();
  if (!id) return std::nullopt;
  if (!folder) {
    base::log_line("[quarro] there is no app data folder for this computer's Quarro id, so it lasts until the app quits");
    return id;
  }
  // write_file_atomically makes the missing folders first.
  if (const std::error_code error = platform::write_file_atomically(path, *id)) {
    base::log_line("[quarro] could not save this computer's Quarro id in " + path.string() +
                   ", so it lasts until the app quits: " + error.message());
  }
  return id;
}

std::optional<std::string> quarro_client_id(ShellLink& link, QuarroState& state) {
  auto look_up = [&link] {
    // A missing folder is passed on as none, so the caller still gets an id, only an unsaved one.
    std::optional<std::filesystem::path> folder;
    const DataFolder named = link.local_data_folder();
    if (const auto* path = std::get_if<std::filesystem::path>(&named)) {
      folder = *path;
    } else {
      base::log_line("[quarro] this computer has no app data folder for its Quarro id: " + std::get<std::string>(named));
    }
    return load_or_create_client_id(folder);
  };
  // The lock is held across the file work, so that two callers never make two ids.
  auto found = state.client_id.with([&](std::optional<std::string>& cached) {
    // A failed attempt leaves the cache empty, so the next call tries again.
    if (!cached) cached = look_up();
    return cached;
  });
  if (found) return *found;
  // A broken cache still answers, only without remembering.
  return look_up();
}

std::optional<std::string> machine_name(const EnvReader& getenv,
                                        const std::function<std::optional<std::string>()>& hostname) {
  // A variable that is set but blank counts as unset: with COMPUTERNAME "  " and HOSTNAME "desk-4"
  // the answer is "desk-4".
  for (const char* variable : {"COMPUTERNAME", "HOSTNAME"}) {
    if (auto name = usable_name(getenv(variable))) return name;
  }
  return usable_name(hostname());
}

std::optional<std::string> machine_name() {
  return machine_name(
      [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr) return std::nullopt;
        return std::string(value);
      },
      system_host_name);
}

QuarroHeaders quarro_header_values(const std::optional<std::string>& client_id,
                                   const std::optional<std::string>& machine, std::string_view version) {
  QuarroHeaders headers;
  if (client_id) {
    const std::string_view id = base::trim_space(*client_id);
    if (is_client_id(id)) headers.client = std::string(id);
  }
  if (machine) {
    std::string visible;
    for (const char c : *machine) {
      // Bytes of a non-ASCII character all fall outside this range, whether char is signed or not,
      // so "Büro-7" becomes "Bro-7".
      if (c >= 0x20 && c <= 0x7E) visible.push_back(c);
    }
    std::string_view cleaned = base::trim_space(visible);
    // The cut at 80 can fall just after a space, hence the second trim, at the end only.
    cleaned = base::trim_space_end(cleaned.substr(0, kMachineHeaderChars));
    if (!cleaned.empty()) headers.machine = std::string(cleaned);
  }
  const std::string_view trimmed = base::trim_space(version);
  // Tab is the one control character a header value may carry.
  const bool control = std::any_of(trimmed.begin(), trimmed.end(), [](char ch) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would count
    // as control characters. One control character drops the whole version, while the machine name
    // only loses the byte.
    const auto c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != 0x09) || c == 0x7F;
  });
  if (!trimmed.empty() && !control) headers.version = std::string(trimmed);
  return headers;
}

QuarroHeaders quarro_client_identity(ShellLink& link, QuarroState& state) {
  return quarro_header_values(quarro_client_id(link, state), machine_name(), link.version());
}

void add_quarro_headers(platform::HttpRequest& request, const QuarroHeaders& headers) {
  // Headers are appended without looking for earlier ones, so call this once per request.
  if (headers.client) request.headers.push_back({"x-quarro-client", *headers.client});
  if (headers.machine) request.headers.push_back({"x-quarro-machine", *headers.machine});
  if (headers.version) request.headers.push_back({"x-quarro-version", *headers.version});
}

}  // namespace pommeray::bridge
