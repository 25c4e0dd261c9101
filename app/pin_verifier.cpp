/*
 * Makes, stores, reads back and checks the salted hash that stands for a PIN. make_verifier draws
 * a salt and derives the hash, and verifier_text turns the result into the stored JSON.
 * read_verifier reverses that text, and verify_pin derives again with the stored salt and count to
 * compare. Both directions share derive_pin_hash, so a change to the derivation makes existing
 * entries stop matching.
 */
#include "app/pin_verifier.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <stdexcept>

#include "base/json.h"
#include "base/strict_json.h"

namespace pommeray::app {
namespace {

// Gives 0 to 15, or -1 for any other character: 'f' is 5 past 'a', so 15.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An integer of the JSON document within [0, max]; floats, negatives and others are no match.
std::optional<std::uint64_t> unsigned_within(const Json& value, std::uint64_t max) {
  if (!value.is_number_integer()) return std::nullopt;
  // Unsigned values are taken on their own path, since one above the signed 64-bit maximum would
  // not survive the int64_t read below.
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    return n <= max ? std::optional(n) : std::nullopt;
  }
  const auto n = value.get<std::int64_t>();
  // The sign is tested before the cast, which would turn -1 into the largest 64-bit value.
  if (n < 0 || static_cast<std::uint64_t>(n) > max) return std::nullopt;
  return static_cast<std::uint64_t>(n);
}

// The four values with their JSON types checked, but the version not yet compared and the hex not
// yet decoded; read_verifier does both.
struct Fields {
  std::uint64_t version;
  std::string salt;
  std::uint64_t rounds;
  std::string hash;
};

std::optional<Fields> fields_of(const Json& version, const Json& salt, const Json& rounds, const Json& hash) {
  auto v = unsigned_within(version, 255);
  // This bound is what lets read_verifier narrow the count to 32 bits without losing anything.
  auto r = unsigned_within(rounds, UINT32_MAX);
  if (!v || !r || !salt.is_string() || !hash.is_string()) return std::nullopt;
  return Fields{*v, salt.get<std::string>(), *r, hash.get<std::string>()};
}

// The array form has no keys, so position decides: version, salt, rounds, hash, and exactly four
// of them.
std::optional<Fields> read_fields(const Json& document) {
  if (document.is_array()) {
    if (document.size() != 4) return std::nullopt;
    return fields_of(document[0], document[1], document[2], document[3]);
  }
  if (!document.is_object()) return std::nullopt;
  // Every key is looked for first, because at() throws on a missing one and a bad entry should
  // give none instead.
  for (const char* key : {"version", "salt", "rounds", "hash"}) {
    if (!document.contains(key)) return std::nullopt;
  }
  return fields_of(document.at("version"), document.at("salt"), document.at("rounds"), document.at("hash"));
}

// Reports the oldest error in OpenSSL's queue for this thread, then empties the queue so that
// leftovers are not blamed on a later call.
std::string random_source_error() {
  const unsigned long code = ERR_get_error();
  if (code == 0) return "the random source gave no bytes";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  ERR_clear_error();
  return text;
}

}  // namespace

std::string to_hex(const unsigned char* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    // High half first: the byte 0xAF becomes "af".
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 0x0F];
  }
  return out;
}

std::optional<Bytes> from_hex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  Bytes out;
  out.reserve(text.size() / 2);
  // The length is even here, so i + 1 stays in range. "1f" gives 1 and 15, joined as 1 << 4 | 15 =
  // 31.
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = hex_digit(text[i]);
    const int low = hex_digit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<unsigned char>(high << 4 | low));
  }
  return out;
}

std::optional<Bytes> pbkdf2_sha256(std::string_view password, const Bytes& salt, std::uint32_t rounds,
                                   std::size_t length) {
  // OpenSSL takes these sizes and the count as int, so anything larger is refused before the casts
  // below could change its value.
  if (rounds == 0 || rounds > static_cast<std::uint32_t>(INT_MAX) || length > static_cast<std::size_t>(INT_MAX) ||
      password.size() > static_cast<std::size_t>(INT_MAX) || salt.size() > static_cast<std::size_t>(INT_MAX)) {
    return std::nullopt;
  }
  Bytes out(length);
  const int done = PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                                     static_cast<int>(salt.size()), static_cast<int>(rounds), EVP_sha256(),
                                     static_cast<int>(length), out.data());
  if (done != 1) {
    // Clears the queue so that random_source_error does not later report this failure as its own.
    ERR_clear_error();
    return std::nullopt;
  }
  return out;
}

std::optional<PinHash> derive_pin_hash(std::string_view pin, const Bytes& salt, std::uint32_t rounds) {
  auto derived = pbkdf2_sha256(pin, salt, rounds, PinHash{}.size());
  if (!derived) return std::nullopt;
  PinHash hash;
  std::copy(derived->begin(), derived->end(), hash.begin());
  // A plain overwrite of memory about to be freed may be optimised away; OPENSSL_cleanse is not.
  OPENSSL_cleanse(derived->data(), derived->size());
  return hash;
}

std::optional<Verifier> read_verifier(std::string_view stored) {
  // With a repeated key it would be unclear which salt, count or hash applies, so such text is
  // refused whole.
  auto document = base::read_json(stored, {.max_depth = base::kDefaultJsonDepth, .refuse_duplicate_keys = true});
  if (!document) return std::nullopt;
  auto fields = read_fields(*document);
  if (!fields || fields->version != 1) return std::nullopt;
  auto salt = from_hex(fields->salt);
  auto hash = from_hex(fields->hash);
  // The hash must be exactly 32 bytes, 64 hex digits, because it is copied into a fixed array
  // below. The salt may have any length that decodes.
  if (!salt || !hash || hash->size() != PinHash{}.size()) return std::nullopt;
  Verifier verifier;
  verifier.salt = std::move(*salt);
  verifier.rounds = static_cast<std::uint32_t>(fields->rounds);
  std::copy(hash->begin(), hash->end(), verifier.hash.begin());
  return verifier;
}

std::string verifier_text(const Verifier& verifier) {
  Json out = Json::object();
  // read_verifier accepts version 1 alone, so the two must change together or new entries become
  // unusable.
  out["version"] = 1;
  out["salt"] = to_hex(verifier.salt);
  out["rounds"] = verifier.rounds;
  out["hash"] = to_hex(verifier.hash);
  return out.dump();
}

bool verify_pin(const Verifier& verifier, std::string_view pin) {
  // read_verifier lets any 32-bit count through, so the limit is applied here: 1200000 is still
  // derived, while an entry with 1200001 reads as usable yet matches no PIN.
  if (verifier.rounds == 0 || verifier.rounds > kMaxPinRounds) return false;
  auto derived = derive_pin_hash(pin, verifier.salt, verifier.rounds);
  if (!derived) return false;
  const bool same = CRYPTO_memcmp(derived->data(), verifier.hash.data(), derived->size()) == 0;
  OPENSSL_cleanse(derived->data(), derived->size());
  return same;
}

// The two failures differ: a missing salt comes back as error text with no verifier, while a
// failed derivation throws.
NewVerifier make_verifier(std::string_view pin) {
  Verifier verifier;
  verifier.salt.resize(kPinSaltBytes);
  if (RAND_bytes(verifier.salt.data(), static_cast<int>(verifier.salt.size())) != 1) {
    return {std::nullopt, random_source_error()};
  }
  verifier.rounds = kPinRounds;
  auto hash = derive_pin_hash(pin, verifier.salt, verifier.rounds);
  if (!hash) throw std::runtime_error("PBKDF2 gave no hash");
  verifier.hash = *hash;
  return {std::move(verifier), {}};
}

}  // namespace pommeray::app
