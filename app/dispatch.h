#pragma once
// The command channel's dispatcher: matches a call's name against the program's commands,
// decodes its arguments, runs its body on the calling thread (sync) or on the task pool
// (async), and answers the call exactly once.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/args.h"
#include "app/state.h"
#include "base/json.h"
#include "base/tasks.h"
#include "platform/app_handle.h"
#include "platform/ipc.h"

namespace pommeray::app {

// The refusal of the commands that do nothing while the PIN lock is engaged.
inline constexpr std::string_view kLockedRefusal = "Vantrelle is locked on this computer. Enter the PIN first.";

// What a body answers: a value that resolves the call, or a rejection.
class Answer {
 public:
  Answer() = default;  // resolves with null

  static Answer value(Json value) { return Answer(std::move(value), false); }
  // An absent value resolves with null.
  template <class T>
  static Answer value(const std::optional<T>& value) {
    return value ? Answer(Json(*value), false) : Answer();
  }
  static Answer null() { return Answer(); }
  // Rejects with a sentence for the user (a JSON string).
  static Answer error(std::string sentence) { return Answer(Json(std::move(sentence)), true); }
  // Rejects with a JSON value, for the command whose refusals are objects.
  static Answer error_value(Json value) { return Answer(std::move(value), true); }
  // The wrapper handed the call to a LaterAnswer, which answers it.
  static Answer deferred() {
    Answer answer;
    answer.deferred_ = true;
    return answer;
  }

  bool rejected() const { return rejected_; }
  bool is_deferred() const { return deferred_; }
  const Json& payload() const { return payload_; }

 private:
  Answer(Json payload, bool rejected) : payload_(std::move(payload)), rejected_(rejected) {}
  Json payload_ = nullptr;
  bool rejected_ = false;
  bool deferred_ = false;
};

// Answers one call later, from any thread, exactly once. Destroyed without having answered,
// it answers with the unexpected-failure sentence, so the page never waits for ever.
class LaterAnswer {
 public:
  LaterAnswer(std::shared_ptr<platform::Reply> reply, std::string command);
  LaterAnswer(LaterAnswer&&) noexcept = default;
  LaterAnswer& operator=(LaterAnswer&&) = delete;
  ~LaterAnswer();

  void operator()(const Answer& answer);

 private:
  std::shared_ptr<platform::Reply> reply_;
  std::string command_;
};

enum class Run { sync, async };

// What a command's wrapper gets: the injected application handle and state, and the call's
// arguments to decode, in the order the command lists them.
struct CommandCall {
  platform::AppHandle& app;
  AppState& state;
  const Args& args;
  std::shared_ptr<platform::Reply> reply;

  LaterAnswer answer_later() const { return LaterAnswer(reply, std::string(args.command())); }
};

// Runs body on the sequence and answers the call from there; the wrapper returns what this
// gives. For sync commands whose work must not run on the main thread: nothing waits.
Answer answer_on(base::Sequence& sequence, CommandCall& call, std::function<Answer()> body);

struct Command {
  std::string name;
  Run run;
  std::function<Answer(CommandCall&)> wrapper;
};

using CommandTable = std::vector<Command>;

// The program's commands. Each subsystem adds its own in app/commands.cpp.
const CommandTable& command_table();

// Whether the call names one of the program's commands. When false, the webview layer
// answers "Command {command} not found"; when true, the call has been or will be answered
// exactly once.
bool dispatch_command(platform::AppHandle& app, AppState& state, platform::Invocation invocation);

// The same over a given table.
bool dispatch_from(const CommandTable& table, platform::AppHandle& app, AppState& state,
                   platform::Invocation invocation);

}  // namespace pommeray::app
