/*
 * Checks the hex codec, the PBKDF2 derivation, the stored text of a PIN verifier and the PIN check
 * that relies on them. The hex and reading tests are tables of named cases, in which an input that
 * must be refused expects an empty optional. The later tests either write a verifier with
 * make_verifier and read it back, or build one by hand with quick_verifier and then damage its
 * hash or count. Reading and verifying are tested apart, since a stored text can be readable and
 * still match no PIN.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "app/pin_verifier.h"

namespace pommeray::app {
namespace {

// Copies the characters alone, without a terminating zero, so a salt written as text has exactly
// the length it shows.
Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A usable verifier of pin with few rounds, so that the tests run quickly.
Verifier quick_verifier(std::string_view pin, std::uint32_t rounds = 1) {
  Verifier verifier;
  verifier.salt = bytes_of("0123456789abcdef");
  verifier.rounds = rounds;
  // The salt has to be set before this line, because the hash is derived from it. Tests that
  // change the count or hash afterwards get a verifier whose parts no longer agree.
  verifier.hash = *derive_pin_hash(pin, verifier.salt, rounds);
  return verifier;
}

struct HexCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique in its table.
  const char* name;
  std::string text;
  // Empty means the text is refused, which differs from an empty Bytes: the text "" is valid and
  // gives zero bytes.
  std::optional<Bytes> want;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of HexCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const HexCase& c, std::ostream* os) { *os << c.name; }

class FromHex : public ::testing::TestWithParam<HexCase> {};

TEST_P(FromHex, ReadsPairsOfDigits) { EXPECT_EQ(from_hex(GetParam().text), GetParam().want); }

// The sign and the blank are here because number parsers such as strtol accept "+1" and stop
// quietly after the 0 of "0 ", while a strict reader must refuse both.
INSTANTIATE_TEST_SUITE_P(
    Table, FromHex,
    ::testing::Values(HexCase{"empty", "", Bytes{}}, HexCase{"lower_case", "00ff7a", Bytes{0x00, 0xff, 0x7a}},
                      HexCase{"upper_case", "ABCDEF", Bytes{0xab, 0xcd, 0xef}},
                      HexCase{"mixed_case", "aB", Bytes{0xab}}, HexCase{"odd_length", "abc", std::nullopt},
                      HexCase{"not_a_digit", "0g", std::nullopt}, HexCase{"a_sign", "+1", std::nullopt},
                      HexCase{"a_blank", "0 ", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToHex, WritesTwoLowerCaseDigitsAByte) {
  // The byte 0x0a must give "0a": without the leading zero the digits would no longer pair up when
  // read back.
  EXPECT_EQ(to_hex(Bytes{0x00, 0x0a, 0xff, 0x7b}), "000aff7b");
  EXPECT_EQ(to_hex(Bytes{}), "");
}

// RFC 7914, section 11: PBKDF2-HMAC-SHA256 test vectors.
TEST(Pbkdf2, GivesTheRfcVectors) {
  struct Case {
    const char* password;
    const char* salt;
    std::uint32_t rounds;
    const char* want;
  };
  const Case cases[] = {
      {"passwd", "salt", 1,
       "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
       "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
      {"Password", "NaCl", 80000,
       "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
       "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password);
    // 64 bytes are two SHA-256 blocks of 32, so the step from one block to the next is covered
    // too.
    auto derived = pbkdf2_sha256(c.password, bytes_of(c.salt), c.rounds, 64);
    ASSERT_TRUE(derived);
    EXPECT_EQ(to_hex(*derived), c.want);
    // The PIN hash is the first block of the same derivation.
    auto pin_hash = derive_pin_hash(c.password, bytes_of(c.salt), c.rounds);
    ASSERT_TRUE(pin_hash);
    // PBKDF2 computes each block on its own, so asking for 32 bytes gives the same start as asking
    // for 64. The first 64 hex digits are those 32 bytes.
    EXPECT_EQ(to_hex(*pin_hash), std::string(c.want).substr(0, 64));
  }
}

TEST(Verifier, IsWrittenAsOneCompactLineInKeyOrder) {
  auto made = make_verifier("2468");
  ASSERT_TRUE(made.verifier) << made.error;
  const std::string text = verifier_text(*made.verifier);
  // regex_match must cover the whole text, so a space, a line break or another key order fails. 32
  // digits are a salt of 16 bytes and 64 digits a hash of 32.
  EXPECT_TRUE(std::regex_match(
      text, std::regex(R"re(\{"version":1,"salt":"[0-9a-f]{32}","rounds":120000,"hash":"[0-9a-f]{64}"\})re")))
      << text;
  auto read = read_verifier(text);
  ASSERT_TRUE(read);
  EXPECT_TRUE(verify_pin(*read, "2468"));
  EXPECT_FALSE(verify_pin(*read, "2469"));
  // A fresh salt every time.
  EXPECT_NE(make_verifier("2468").verifier->salt, made.verifier->salt);
}

const std::string kSalt = "00112233445566778899aabbccddeeff";
// The parentheses matter: with braces this would be a string of two characters instead of 64 times
// 'a'.
const std::string kHash(64, 'a');

struct ReadCase {
  const char* name;
  std::string stored;
  // Tells only whether the text can be read. A count of 0 is usable here, though verify_pin later
  // matches nothing against it.
  bool usable;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadVerifier : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadVerifier, TellsUsableFromNot) { EXPECT_EQ(read_verifier(GetParam().stored).has_value(), GetParam().usable); }

// Puts each argument into the JSON as it stands, so the caller adds the quotes. That lets a case
// pass a wrong type, such as 1.0 or "1" for the version.
std::string object(const std::string& version, const std::string& salt, const std::string& rounds,
                   const std::string& hash) {
  return R"({"version":)" + version + R"(,"salt":)" + salt + R"(,"rounds":)" + rounds + R"(,"hash":)" + hash + "}";
}
// Escapes nothing, so the text must not contain a quote or a backslash.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Several cases sit just beyond a limit. Version 257 would become 1 if cut to 8 bits, and
// 4294967296 rounds would become 0 if cut to 32, so the range must be checked before narrowing.
// Hashes of 62 and 66 digits are one byte short and one byte long. The array form goes by
// position, as version, salt, rounds and hash, and needs exactly four items. In
// other_keys_skipped, substr(1) drops the opening brace so that the note comes first in the same
// object.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadVerifier,
    ::testing::Values(
        ReadCase{"as_written", object("1", quoted(kSalt), "120000", quoted(kHash)), true},
        ReadCase{"keys_in_another_order", R"({"hash":")" + kHash + R"(","rounds":5,"salt":")" + kSalt + R"(","version":1})",
                 true},
        ReadCase{"other_keys_skipped", R"({"note":[1,{"x":null}],)" + object("1", quoted(kSalt), "1", quoted(kHash)).substr(1),
                 true},
        ReadCase{"upper_case_digits", object("1", quoted("ABCDEF"), "1", quoted(std::string(64, 'F'))), true},
        ReadCase{"an_empty_salt", object("1", quoted(""), "1", quoted(kHash)), true},
        ReadCase{"the_array_form", "[1," + quoted(kSalt) + ",120000," + quoted(kHash) + "]", true},
        ReadCase{"rounds_at_the_top_of_their_range", object("1", quoted(kSalt), "4294967295", quoted(kHash)), true},
        ReadCase{"rounds_zero_read", object("1", quoted(kSalt), "0", quoted(kHash)), true},
        ReadCase{"not_json", "2468", false},
        ReadCase{"empty", "", false},
        ReadCase{"a_key_missing", R"({"version":1,"salt":")" + kSalt + R"(","rounds":1})", false},
        ReadCase{"a_key_repeated", R"({"version":1,"version":1,"salt":")" + kSalt + R"(","rounds":1,"hash":")" + kHash + "\"}",
                 false},
        ReadCase{"version_2", object("2", quoted(kSalt), "1", quoted(kHash)), false},
        ReadCase{"version_out_of_range", object("257", quoted(kSalt), "1", quoted(kHash)), false},
        ReadCase{"version_as_text", object("\"1\"", quoted(kSalt), "1", quoted(kHash)), false},
        ReadCase{"version_as_a_float", object("1.0", quoted(kSalt), "1", quoted(kHash)), false},
        ReadCase{"rounds_negative", object("1", quoted(kSalt), "-1", quoted(kHash)), false},
        ReadCase{"rounds_beyond_32_bits", object("1", quoted(kSalt), "4294967296", quoted(kHash)), false},
        ReadCase{"salt_odd_length", object("1", quoted("abc"), "1", quoted(kHash)), false},
        ReadCase{"salt_not_hex", object("1", quoted("zz"), "1", quoted(kHash)), false},
        ReadCase{"salt_a_number", object("1", "12", "1", quoted(kHash)), false},
        ReadCase{"hash_31_bytes", object("1", quoted(kSalt), "1", quoted(std::string(62, 'a'))), false},
        ReadCase{"hash_33_bytes", object("1", quoted(kSalt), "1", quoted(std::string(66, 'a'))), false},
        ReadCase{"array_of_three", "[1," + quoted(kSalt) + ",1]", false},
        ReadCase{"array_of_five", "[1," + quoted(kSalt) + ",1," + quoted(kHash) + ",0]", false},
        ReadCase{"array_in_another_order", "[" + quoted(kSalt) + ",1,1," + quoted(kHash) + "]", false},
        ReadCase{"trailing_text", object("1", quoted(kSalt), "1", quoted(kHash)) + "x", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VerifyPin, UsesTheStoredCountAndEveryByte) {
  // A verifier written with another count still verifies.
  EXPECT_TRUE(verify_pin(quick_verifier("1357", 1000), "1357"));
  // The right PIN with one more digit must fail, so a comparison of the leading digits would not
  // do.
  EXPECT_FALSE(verify_pin(quick_verifier("1357", 1000), "13570"));
  EXPECT_FALSE(verify_pin(quick_verifier("1357"), ""));
  // A difference in any one of the 32 bytes is a mismatch.
  for (std::size_t i = 0; i < PinHash{}.size(); ++i) {
    Verifier changed = quick_verifier("1357");
    // Flipping the lowest bit changes the byte whatever its value, and the fresh verifier of each
    // pass keeps the other 31 bytes right.
    changed.hash[i] ^= 0x01;
    EXPECT_FALSE(verify_pin(changed, "1357")) << "byte " << i;
  }
}

// A stored count of 0, or one far beyond what this program writes, matches no PIN and
// returns at once: the count comes from the store and must not hold the sequence for hours.
TEST(VerifyPin, ACountOfZeroOrBeyondTheBoundMatchesNothing) {
  Verifier zero = quick_verifier("1357", 1);
  zero.rounds = 0;  // a reader that treats 0 like 1 would let this match
  EXPECT_FALSE(verify_pin(zero, "1357"));

  Verifier beyond = quick_verifier("1357", 1);
  beyond.rounds = kMaxPinRounds + 1;
  // With a matching hash, only the bound on the count can make verify_pin refuse. The derivation
  // itself has to accept a count above kMaxPinRounds for this line to work.
  beyond.hash = *derive_pin_hash("1357", beyond.salt, beyond.rounds);  // the right hash for that count
  EXPECT_FALSE(verify_pin(beyond, "1357"));

  Verifier huge = quick_verifier("1357", 1);
  // The hash stays the one for a single round, as deriving it for this count would take far too
  // long. A verify_pin that ran the count would show up here as a test that hangs.
  huge.rounds = UINT32_MAX;
  EXPECT_FALSE(verify_pin(huge, "1357"));
}

}  // namespace
}  // namespace pommeray::app
