#pragma once
// The PIN verifier kept in the credential store under app_pin: a salted PBKDF2-HMAC-SHA256
// hash, never the PIN. Written as one line of JSON,
//   {"version":1,"salt":"<32 hex>","rounds":120000,"hash":"<64 hex>"}
// and read back from that object (other keys skipped) or from an array of the four values.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pommeray::app {

using Bytes = std::vector<unsigned char>;
using PinHash = std::array<unsigned char, 32>;

inline constexpr std::uint32_t kPinRounds = 120000;
inline constexpr std::size_t kPinSaltBytes = 16;
// A stored count beyond this is no verifier of ours: deriving with it would hold the
// credentials sequence for minutes or hours.
inline constexpr std::uint32_t kMaxPinRounds = 10 * kPinRounds;

// A stored value that reads and whose salt and hash decode.
struct Verifier {
  Bytes salt;
  std::uint32_t rounds = 0;
  PinHash hash{};
};

// Two lower-case hexadecimal digits a byte.
std::string to_hex(const unsigned char* data, std::size_t size);
template <class Container>
std::string to_hex(const Container& bytes) {
  return to_hex(bytes.data(), bytes.size());
}
// Pairs of hexadecimal digits, either case; none for an odd length or a pair that is not two digits.
std::optional<Bytes> from_hex(std::string_view text);

// PBKDF2 (RFC 8018) with HMAC-SHA-256; none when the library refuses (a count of 0).
std::optional<Bytes> pbkdf2_sha256(std::string_view password, const Bytes& salt, std::uint32_t rounds,
                                   std::size_t length);
// One block: the PIN's UTF-8 bytes as the password, the salt bytes as the salt.
std::optional<PinHash> derive_pin_hash(std::string_view pin, const Bytes& salt, std::uint32_t rounds);

// The stored value as a usable verifier, or none.
std::optional<Verifier> read_verifier(std::string_view stored);
// The compact JSON stored under app_pin.
std::string verifier_text(const Verifier& verifier);

// Derives with the verifier's own count and compares all 32 bytes in constant time. A count
// of 0 or above kMaxPinRounds matches no PIN.
bool verify_pin(const Verifier& verifier, std::string_view pin);

// A new verifier for pin, with a fresh salt from the system's secure random source; or the
// source's description of why it gave none.
struct NewVerifier {
  std::optional<Verifier> verifier;
  std::string error;
};
NewVerifier make_verifier(std::string_view pin);

}  // namespace pommeray::app
