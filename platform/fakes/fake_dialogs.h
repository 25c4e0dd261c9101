#pragma once
// Dialogs in memory for tests: the messages shown, and the folder pickers and save dialogs
// opened, which the test answers (or drops) itself.
#include <cstddef>
#include <functional>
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

  struct SaveDialog {
    SaveRequest request;
    std::function<void(SaveAnswer)> done;
  };

  void show_message(const std::string& title, const std::string& text) override { messages.push_back({title, text}); }

  void choose_folder(const std::string& title, const std::optional<std::filesystem::path>& start,
                     std::function<void(FolderAnswer)> done) override {
    pickers.push_back({title, start, std::move(done)});
  }

  void choose_save_path(const SaveRequest& request, std::function<void(SaveAnswer)> done) override {
    saves.push_back({request, std::move(done)});
  }

  // Answers save dialog i (the last one by default); dropping it runs nothing.
  void answer_save(SaveAnswer answer, std::size_t i = npos) {
    auto& dialog = saves.at(i == npos ? saves.size() - 1 : i);
    auto done = std::move(dialog.done);
    dialog.done = nullptr;
    if (done) done(std::move(answer));
  }
  void drop_save(std::size_t i = npos) { saves.at(i == npos ? saves.size() - 1 : i).done = nullptr; }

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
  std::vector<SaveDialog> saves;

 private:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
};

}  // namespace pommeray::platform::fakes
