// Long calls and answers of the command channel cross in parts: what a part may look like,
// where texts are cut, and how parts are put together and handed out.
#include "platform/long_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fakes/fake_clock.h"

namespace pommeray::platform {
namespace {

struct ShapeCase {
  // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
  // only letters, digits and underscores.
  const char* name;
  std::string text;
  bool read;
};

class LongMessageShapes : public ::testing::TestWithParam<ShapeCase> {};

// Only acceptance is compared here, not the fields that were read.
TEST_P(LongMessageShapes, OnlyTheRelaysShapesAreRead) {
  EXPECT_EQ(parse_long_message(GetParam().text).has_value(), GetParam().read);
}

// Most rows break one rule of an otherwise valid message, so a failure points at that rule.
// Indexes count from 0, so with a count of 2 only 0 and 1 are valid, and a count of 0 leaves no
// valid index. Unknown, repeated or mixed keys refuse the whole message instead of being ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, LongMessageShapes,
    ::testing::Values(ShapeCase{"part", R"({"part":{"id":7,"index":0,"count":2,"text":"ab"}})", true},
                      ShapeCase{"take", R"({"take":{"key":3,"index":1}})", true},
                      ShapeCase{"index_past_count", R"({"part":{"id":7,"index":2,"count":2,"text":"ab"}})", false},
                      ShapeCase{"count_zero", R"({"part":{"id":7,"index":0,"count":0,"text":""}})", false},
                      ShapeCase{"negative_index", R"({"take":{"key":3,"index":-1}})", false},
                      ShapeCase{"fractional_key", R"({"take":{"key":3.5,"index":0}})", false},
                      ShapeCase{"extra_key", R"({"take":{"key":3,"index":0,"more":1}})", false},
                      ShapeCase{"text_not_string", R"({"part":{"id":7,"index":0,"count":1,"text":5}})", false},
                      // Read as a signed id it would wrap to -1, another call's.
                      ShapeCase{"id_beyond_64_bit_signed",
                                R"({"part":{"id":18446744073709551615,"index":0,"count":1,"text":"x"}})", false},
                      ShapeCase{"key_twice", R"({"take":{"key":3,"key":4,"index":0}})", false},
                      ShapeCase{"both", R"({"take":{"key":3,"index":0},"part":{}})", false}),
    [](const auto& info) { return info.param.name; });

TEST(PartEnds, CutsNoCharacterInTwo) {
  // "é" is two bytes: a cut after 3 bytes would fall inside the second one.
  const std::string text = "aéé";  // a, c3 a9, c3 a9
  // Each result is the end offset of a part, not its length. With a limit of 2, the first cut
  // would land between c3 and a9, so it moves back to 1; the next parts are bytes 1 to 3 and 3 to
  // 5.
  EXPECT_EQ(part_ends(text, 2), (std::vector<std::size_t>{1, 3, 5}));
  // The limit is a maximum, so the last part may be shorter: 4 bytes, then the remaining 2.
  EXPECT_EQ(part_ends("abcdef", 4), (std::vector<std::size_t>{4, 6}));
  EXPECT_TRUE(part_ends("", 4).empty());
}

// The fields of a part are its call's id, its index, the total count and the text. One assembly
// serves the whole test, so each block uses fresh ids.
TEST(CallAssembly, GathersPartsInOrderAndRefusesAnythingElse) {
  using Step = CallAssembly::Added::Step;
  CallAssembly assembly;
  EXPECT_EQ(assembly.add({1, 0, 3, "ab"}).step, Step::more);
  EXPECT_EQ(assembly.add({1, 1, 3, "cd"}).step, Step::more);
  auto done = assembly.add({1, 2, 3, "e"});
  EXPECT_EQ(done.step, Step::complete);
  EXPECT_EQ(done.text, "abcde");

  EXPECT_EQ(assembly.add({2, 1, 3, "x"}).step, Step::refused) << "a call must start at its first part";
  EXPECT_EQ(assembly.add({3, 0, 3, "x"}).step, Step::more);
  EXPECT_EQ(assembly.add({3, 2, 3, "x"}).step, Step::refused) << "a part left out";
  EXPECT_EQ(assembly.add({3, 1, 3, "x"}).step, Step::refused) << "the call was dropped with its refused part";
  EXPECT_EQ(assembly.add({4, 0, 3, "x"}).step, Step::more);
  EXPECT_EQ(assembly.add({4, 1, 5, "x"}).step, Step::refused) << "a count that changed";

  // Filling up to the limit works only if calls 1 to 4 hold no place any more: a completed call
  // and a refused one both give theirs back.
  for (std::int64_t id = 10; id < 10 + static_cast<std::int64_t>(kMaxLongMessagesAtOnce); ++id)
    EXPECT_EQ(assembly.add({id, 0, 2, "x"}).step, Step::more);
  EXPECT_EQ(assembly.add({99, 0, 2, "x"}).step, Step::refused) << "too many at once";
}

// Calls left half-sent, as many as are gathered at once: every later long call is refused.
void fill_with_partial_calls(CallAssembly& assembly) {
  for (std::int64_t id = 10; id < 10 + static_cast<std::int64_t>(kMaxLongMessagesAtOnce); ++id)
    ASSERT_EQ(assembly.add({id, 0, 3, "x"}).step, CallAssembly::Added::Step::more);
  // The extra call proves that the assembly is full, so a later acceptance in the calling test can
  // only come from room that was freed.
  ASSERT_EQ(assembly.add({99, 0, 2, "x"}).step, CallAssembly::Added::Step::refused);
}

TEST(CallAssembly, ForgetsThePartialCallsOfAPageThatIsGone) {
  using Step = CallAssembly::Added::Step;
  CallAssembly assembly;
  fill_with_partial_calls(assembly);

  assembly.forget_all();  // the view committed a new load
  EXPECT_EQ(assembly.add({1, 0, 2, "a"}).step, Step::more) << "a new page's call, under an id the old page used too";
  EXPECT_EQ(assembly.add({1, 1, 2, "b"}).text, "ab");
  // Id 10 had its first part accepted before the reset, so a refusal here shows that its gathered
  // state went too, not just its place in the count.
  EXPECT_EQ(assembly.add({10, 1, 3, "x"}).step, Step::refused) << "the rest of a forgotten call";
}

TEST(CallAssembly, ForgetsAPartialCallThatGotNoPartForAMinute) {
  using Step = CallAssembly::Added::Step;
  base::fakes::FakeClock clock;
  CallAssembly assembly(clock);
  fill_with_partial_calls(assembly);

  // One second short of the limit, a part for call 10 restarts that call's idle time, while the
  // others keep the time of their first part.
  clock.advance(kLongCallIdleLimit - std::chrono::seconds(1));
  EXPECT_EQ(assembly.add({10, 1, 3, "y"}).step, Step::more) << "a call still arriving";
  EXPECT_EQ(assembly.add({98, 0, 2, "x"}).step, Step::refused) << "none of them is stale yet";

  // The others have now been idle for exactly the limit, which already counts as stale; call 10
  // has been idle for one second.
  clock.advance(std::chrono::seconds(1));
  EXPECT_EQ(assembly.add({98, 0, 2, "x"}).step, Step::more) << "the stale ones made room";
  EXPECT_EQ(assembly.add({11, 1, 3, "x"}).step, Step::refused) << "a stale call is gone";
  // The text joins one part from before the wait, one from during it and one from after, so
  // clearing stale calls left this one's earlier parts intact.
  EXPECT_EQ(assembly.add({10, 2, 3, "z"}).text, "xyz") << "the call that kept arriving is whole";
}

TEST(CallAssembly, RefusesACallPastTheSizeCap) {
  CallAssembly assembly;
  // Two halves exceed the cap whether it is even or odd: a cap of 10 gives 6 + 6 = 12, a cap of 11
  // gives 6 + 6 = 12. One half alone still fits.
  const std::string half(kMaxLongMessage / 2 + 1, 'x');
  EXPECT_EQ(assembly.add({1, 0, 3, half}).step, CallAssembly::Added::Step::more);
  // The cap applies to the running total, so the call is refused at its second part without
  // waiting for the third.
  EXPECT_EQ(assembly.add({1, 1, 3, half}).step, CallAssembly::Added::Step::refused);
}

TEST(LongAnswers, HandsOutEachPartOnceAndForgetsTheOldest) {
  LongAnswers answers;
  // Two full parts and a remainder of 10 bytes make three parts. The text is plain ASCII, so no
  // cut has to move back to spare a character.
  const std::string text(kLongMessagePart * 2 + 10, 'y');
  auto stored = answers.put(text);
  EXPECT_EQ(stored.count, 3u);
  std::string joined;
  for (std::size_t i = 0; i < stored.count; ++i) {
    auto part = answers.take(stored.key, i);
    ASSERT_TRUE(part) << i;
    joined += *part;
  }
  EXPECT_EQ(joined, text);
  EXPECT_FALSE(answers.take(stored.key, 0)) << "forgotten once its last part was taken";

  auto first = answers.put("a");
  // Together with the first answer this makes one more than may wait. Storing a new answer pushes
  // out the oldest, unlike the assembly, which refuses the newcomer.
  for (std::size_t i = 0; i < kMaxLongMessagesAtOnce; ++i) (void)answers.put("b");
  EXPECT_FALSE(answers.take(first.key, 0)) << "the oldest goes when too many wait";
}

}  // namespace
}  // namespace pommeray::platform
