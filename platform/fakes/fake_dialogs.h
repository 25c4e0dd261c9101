#pragma once
// Dialogs in memory for tests: the messages shown, and the folder pickers opened, which the
// test answers (or drops) itself.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialogs.h"

namespace pommeray::platform::fakes {

class FakeDialogs final : public Dialogs {
 public:
  struct Message {
    std::string title;
    std::string text;
    bool operator==(const Message&) const = default;
  };
  struct Picker {
    std::string title;
    std::optional<std::filesystem::path> start;
    std::function<void(FolderAnswer)> done;
  };

  void show_message(const std::string& title, const std::string& text) override { messages.push_back({title, text}); }

  void choose_folder(const std::string& title, const std::optional<std::filesystem::path>& start,
                     std::function<void(FolderAnswer)> done) override {
    pickers.push_back({title, start, std::move(done)});
  }

  // Answers the last picker opened.
  void answer(FolderAnswer answer) {
    auto done = std::move(pickers.back().done);
    pickers.back().done = nullptr;
    done(std::move(answer));
  }
  // The last picker ends without an answer.
  void drop() { pickers.back().done = nullptr; }

  std::vector<Message> messages;
  std::vector<Picker> pickers;
};

}  // namespace pommeray::platform::fakes
