/*
 * Covers the gate and the wire format of calls from the web page. call_allowed decides by window
 * label and address, parse_channel_message turns a text into a call or nothing, recover_call_id
 * finds an id for answering a refused text, and answer_envelope builds the reply. The checks are
 * tables of accepted and refused inputs, with no window or main loop involved.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/channel_message.h"
#include "platform/sender_check.h"

namespace pommeray::platform {
namespace {

TEST(SenderCheck, OnlyTheMainWindowOnTheAppsOwnOrigin) {
  struct Case {
    const char* label;
    const char* address;
    bool allowed;
  };
  const Case cases[] = {
      {"main", "app://localhost/", true},
      {"main", "app://localhost/units/detail/?id=4", true},
      {"main", "app://localhost", false},
      {"main", "app://localhost.evil.example/", false},
      {"main", "app://localhostx/", false},
      {"main", "app://other/", false},
      {"main", "http://localhost/", false},
      {"main", "https://example.com/", false},
      {"main", "blob:app://localhost/123", false},
      {"main", "", false},
      {"quarro", "app://localhost/", false},
      {"popup-1", "app://localhost/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(call_allowed(c.label, c.address), c.allowed) << c.label << " " << c.address;
}

TEST(ChannelMessage, ReadsOnlyTheShapesTheRelaySends) {
  auto call = parse_channel_message(R"({"id":3,"cmd":"take_route_request","args":{"a":[1,{"b":null}]}})");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->id, 3);
  EXPECT_EQ(call->command, "take_route_request");
  ASSERT_TRUE(call->args);
  EXPECT_EQ((*call->args)["a"][1]["b"], nullptr);

  auto bytes = parse_channel_message(R"({"id":4,"cmd":"deliver_pages","bytes":true})");
  ASSERT_TRUE(bytes);
  // A call marked "bytes" carries no arguments in its text, and args stays unset, which is
  // different from an empty object.
  EXPECT_FALSE(bytes->args);

  // "args" must be an object, and either it or "bytes":true has to be present, but not both. The
  // id must be a JSON integer: neither "1" nor 1.5 is converted.
  for (const char* bad : {"", "null", "[]", R"({"cmd":"x","args":{}})", R"({"id":"1","cmd":"x","args":{}})",
                          R"({"id":1.5,"cmd":"x","args":{}})", R"({"id":1,"cmd":7,"args":{}})",
                          R"({"id":1,"cmd":"x"})", R"({"id":1,"cmd":"x","args":[1]})",
                          R"({"id":1,"cmd":"x","bytes":false})", R"({"id":1,"cmd":"x","bytes":true,"args":{}})",
                          R"({"id":1,"cmd":"x","args":{})",
                          // Beyond 64-bit signed range: it would be read back as another id.
                          R"({"id":9223372036854775808,"cmd":"x","args":{}})",
                          R"({"id":18446744073709551615,"cmd":"x","args":{}})"})
    EXPECT_FALSE(parse_channel_message(bad)) << bad;
}

TEST(ChannelMessage, RefusesDeepNestingButNotBracketsInStrings) {
  std::string deep = R"({"id":1,"cmd":"x","args":{"k":)" + std::string(100, '[') + std::string(100, ']') + "}}";
  EXPECT_FALSE(parse_channel_message(deep));
  // The same hundred brackets inside a string add no depth. The escaped quote after them belongs
  // to the text too, so a depth count must not take it for the string's end.
  std::string text = R"({"id":1,"cmd":"x","args":{"k":")" + std::string(100, '[') + R"(\""}})";
  EXPECT_TRUE(parse_channel_message(text));
}

TEST(ChannelMessage, TheIdOfARefusedCallIsRecoveredWithinTheSameDepth) {
  const std::string deep = std::string(100, '[') + std::string(100, ']');
  const struct {
    const char* name;
    std::string text;
    // Zero means that no id was found. Only a top-level integer counts, so 15 inside the arguments
    // is ignored, while 16 is kept although the text breaks off after it.
    std::int64_t id;
  } cases[] = {
      {"no command", R"({"id":12,"args":{}})", 12},
      {"id before a part too deep", R"({"id":13,"cmd":"x","args":{"k":)" + deep + "}}", 13},
      // Finding this id would mean parsing past the limit.
      {"id after a part too deep", R"({"cmd":"x","args":{"k":)" + deep + R"(},"id":14})", 0},
      {"an id only inside the arguments", R"({"cmd":"x","args":{"id":15}})", 0},
      {"not JSON after the id", R"({"id":16,"cmd":)", 16},
      {"a text id", R"({"id":"17"})", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(recover_call_id(c.text), c.id) << c.name;
}

TEST(ChannelMessage, AnswerEnvelopeCarriesValueOrError) {
  // Both sides are parsed before comparing, so key order and spacing do not matter. A null result
  // still has to appear as "value", not be left out.
  EXPECT_EQ(Json::parse(answer_envelope(9, true, nullptr)), Json::parse(R"({"id":9,"ok":true,"value":null})"));
  EXPECT_EQ(Json::parse(answer_envelope(9, false, "Command x not found")),
            Json::parse(R"({"id":9,"ok":false,"error":"Command x not found"})"));
  Json object = {{"status", 401}, {"message", "m"}};
  // An error may be an object as well as a text, and reaches the page unchanged, with its status
  // still a number.
  EXPECT_EQ(Json::parse(answer_envelope(1, false, object))["error"], object);
}

}  // namespace
}  // namespace pommeray::platform
