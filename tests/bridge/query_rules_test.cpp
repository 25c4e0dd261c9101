// The read-only rule for the service's queries, and the whole-word search under it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "bridge/jobs.h"

namespace pommeray::bridge {
namespace {

// Two tables of cases drive two parameterized suites: one checks which query texts read_only_query
// accepts, the other where contains_word finds a word. Each row carries a name, the input and the
// expected answer, and the test bodies only compare. A lambda turns the row's name into the test's
// suffix, so a new case needs just a new row.
struct QueryCase {
  const char* name;
  std::string query;
  bool read_only;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// QueryCase; without it a failure would show the struct's raw bytes.
void PrintTo(const QueryCase& c, std::ostream* out) { *out << c.name; }
class ReadOnlyQuery : public ::testing::TestWithParam<QueryCase> {};

TEST_P(ReadOnlyQuery, Decides) { EXPECT_EQ(read_only_query(GetParam().query), GetParam().read_only); }

// Names must be unique within the table and use only letters, digits and underscores, or
// GoogleTest rejects them. "query1 { a }" is refused because the digit continues the first word,
// while mutationCount passes because a letter follows "mutation". The bytes of é end a word, so
// éMutationé is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadOnlyQuery,
    ::testing::Values(QueryCase{"brace", "query{ a }", true}, QueryCase{"named", "query Loads($n: Int) { a }", true},
                      QueryCase{"parenthesis", "query($n: Int) { a }", true}, QueryCase{"only_the_word", "query", true},
                      QueryCase{"blanks_around", " \n query { a } \t", true},
                      QueryCase{"capital", "Query { a }", false}, QueryCase{"query_x", "queryX { a }", false},
                      QueryCase{"query_underscore", "query_1 { a }", false},
                      QueryCase{"query_digit", "query1 { a }", false}, QueryCase{"shorthand", "{ a }", false},
                      QueryCase{"mutation", "mutation { a }", false},
                      QueryCase{"longer_words_pass", "query { subscriptionsCount mutationCount }", true},
                      QueryCase{"field_Mutation", "query { Mutation }", false},
                      QueryCase{"argument_mutation", "query { a(mutation: 1) }", false},
                      QueryCase{"comment_subscription", "query { a } # no subscription here", false},
                      QueryCase{"string_mutation", "query { a(q: \"MUTATION\") }", false},
                      QueryCase{"past_ascii_separates", "query { éMutationé }", false},
                      QueryCase{"a_mutation_after", "query { a } mutation { b }", false}),
    [](const auto& info) { return info.param.name; });

struct WordCase {
  const char* name;
  std::string text;
  // Lower case in every row; the folded row varies the case of the text alone.
  std::string word;
  bool found;
};
void PrintTo(const WordCase& c, std::ostream* out) { *out << c.name; }
class ContainsWord : public ::testing::TestWithParam<WordCase> {};

TEST_P(ContainsWord, FindsWholeWordsOnly) {
  EXPECT_EQ(contains_word(GetParam().text, GetParam().word), GetParam().found);
}

// In "mutations mutation" the hit at 0 is followed by an s, so the search must go on to the one at
// 10.
INSTANTIATE_TEST_SUITE_P(Table, ContainsWord,
                         ::testing::Values(WordCase{"alone", "mutation", "mutation", true},
                                           WordCase{"folded", "a MuTaTiOn b", "mutation", true},
                                           WordCase{"start", "mutation{", "mutation", true},
                                           WordCase{"end", "{mutation", "mutation", true},
                                           WordCase{"underscore_before", "_mutation", "mutation", false},
                                           WordCase{"digit_after", "mutation2", "mutation", false},
                                           WordCase{"later_position_whole", "mutations mutation", "mutation", true},
                                           WordCase{"shorter_text", "muta", "mutation", false},
                                           WordCase{"empty_text", "", "mutation", false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pommeray::bridge
