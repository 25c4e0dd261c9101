/*
 * Checks how a shortcut's text is read into a GDK key and a modifier mask, or refused. One
 * parameterised test runs over a table in which an absent expectation means that the text must be
 * refused.
 */
#include "platform/window_menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pommeray::platform {
namespace {

struct AcceleratorCase {
  const char* name;
  const char* text;
  std::optional<std::pair<guint, unsigned>> expected;  // key, modifiers
};

class ReadAccelerator : public ::testing::TestWithParam<AcceleratorCase> {};

TEST_P(ReadAccelerator, Reads) {
  const auto& c = GetParam();
  const auto read = parse_accelerator(c.text);
  // Stops here on a mismatch, so the expected pair below is opened only when it exists.
  ASSERT_EQ(read.has_value(), c.expected.has_value()) << c.text;
  if (read) {
    EXPECT_EQ(read->key, c.expected->first) << c.text;
    EXPECT_EQ(static_cast<unsigned>(read->modifiers), c.expected->second) << c.text;
  }
}

// A plus sign both separates and names a key: Ctrl++ is Control with the plus key, while
// CmdOrCtrl+ has no key and is refused. Letters are expected as the lower-case key, so S gives
// GDK_KEY_s, even with Shift among the modifiers. CmdOrCtrl means Control here.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadAccelerator,
    ::testing::Values(AcceleratorCase{"letter", "CmdOrCtrl+S", std::pair(GDK_KEY_s, GDK_CONTROL_MASK)},
                      AcceleratorCase{"equals", "CmdOrCtrl+=", std::pair(GDK_KEY_equal, GDK_CONTROL_MASK)},
                      AcceleratorCase{"minus", "CmdOrCtrl+-", std::pair(GDK_KEY_minus, GDK_CONTROL_MASK)},
                      AcceleratorCase{"digit", "CmdOrCtrl+0", std::pair(GDK_KEY_0, GDK_CONTROL_MASK)},
                      AcceleratorCase{"plus_itself", "Ctrl++", std::pair(GDK_KEY_plus, GDK_CONTROL_MASK)},
                      AcceleratorCase{"two_modifiers", "Ctrl+Shift+Z",
                                      std::pair(GDK_KEY_z, GDK_CONTROL_MASK | GDK_SHIFT_MASK)},
                      AcceleratorCase{"alt", "Alt+F4", std::pair(GDK_KEY_F4, GDK_MOD1_MASK)},
                      AcceleratorCase{"named_key_alone", "F11", std::pair(GDK_KEY_F11, 0U)},
                      AcceleratorCase{"unknown_modifier", "Hyper+S", std::nullopt},
                      AcceleratorCase{"unknown_key", "CmdOrCtrl+Banana", std::nullopt},
                      AcceleratorCase{"nothing", "", std::nullopt},
                      AcceleratorCase{"modifier_without_key", "CmdOrCtrl+", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pommeray::platform
