/*
 * Turns a call from the page into one run of a command's wrapper and settles the page's reply with
 * what comes out, including what it throws. Sync commands run inside dispatch_from, async ones in
 * a spawned task. A wrapper may instead return a deferred answer, and then a LaterAnswer that
 * shares the same reply settles the call.
 */
#include "app/dispatch.h"

#include <exception>
#include <memory>
#include <utility>

#include "base/log.h"
#include "base/tasks.h"

namespace pommeray::app {
namespace {

// The body of an unexpected failure; it must not leave the page waiting for ever.
constexpr std::string_view kUnexpectedFailure = "Something went wrong on this computer. Please try again.";

// A deferred outcome must send nothing: its payload is still null, so passing it on would resolve
// the call before the LaterAnswer does.
void answer(const std::shared_ptr<platform::Reply>& reply, const Answer& outcome) {
  if (!reply || outcome.is_deferred()) return;
  if (outcome.rejected()) {
    reply->reject(outcome.payload());
  } else {
    reply->resolve(outcome.payload());
  }
}

// Decodes, runs the body and answers. Nothing escapes: a body's own failure is logged
// without its arguments and the call is still answered.
void run_command(const Command& command, platform::AppHandle& app, AppState& state,
                 const platform::Invocation& invocation) {
  Answer outcome;
  try {
    const Args args(invocation.command, invocation.args, invocation.repeated_keys);
    CommandCall call{app, state, args, invocation.reply};
    outcome = command.wrapper(call);
  } catch (const ArgError& e) {
    // The text of an ArgError goes to the page as it is; other exceptions are logged and the page
    // gets the fixed sentence.
    outcome = Answer::error(e.what());
  } catch (const std::exception& e) {
    base::log_line("[commands] " + command.name + " failed: " + e.what());
    outcome = Answer::error(std::string(kUnexpectedFailure));
  } catch (...) {
    base::log_line("[commands] " + command.name + " failed");
    outcome = Answer::error(std::string(kUnexpectedFailure));
  }
  // A try of its own, so a reply that throws is logged and not taken for a failed command and
  // answered again.
  try {
    answer(invocation.reply, outcome);
  } catch (const std::exception& e) {
    base::log_line("[commands] could not answer " + command.name + ": " + e.what());
  }
}

}  // namespace

LaterAnswer::LaterAnswer(std::shared_ptr<platform::Reply> reply, std::string command)
    : reply_(std::move(reply)), command_(std::move(command)) {}

LaterAnswer::~LaterAnswer() {
  // Null once the call was answered or the object was moved from, so only the last holder of an
  // open reply answers here.
  if (!reply_) return;
  base::log_line("[commands] " + command_ + " ended without an answer");
  (*this)(Answer::error(std::string(kUnexpectedFailure)));
}

void LaterAnswer::operator()(const Answer& outcome) {
  // Emptying reply_ before answering makes a second call, and the destructor, find nothing to
  // answer.
  auto reply = std::exchange(reply_, nullptr);
  try {
    answer(reply, outcome);
  } catch (const std::exception& e) {
    base::log_line("[commands] could not answer " + command_ + ": " + e.what());
  }
}

Answer answer_on(base::Sequence& sequence, CommandCall& call, std::function<Answer()> body) {
  // The name is copied because call.args refers to an object in run_command's frame, which can be
  // gone when the sequence gets here.
  sequence.post([later = call.answer_later(), name = std::string(call.args.command()), body = std::move(body)]() mutable {
    Answer outcome;
    try {
      outcome = body();
    } catch (const std::exception& e) {
      base::log_line("[commands] " + name + " failed: " + e.what());
      outcome = Answer::error(std::string(kUnexpectedFailure));
    }
    later(outcome);
  });
  return Answer::deferred();
}

bool dispatch_from(const CommandTable& table, platform::AppHandle& app, AppState& state,
                   platform::Invocation invocation) {
  const Command* found = nullptr;
  for (const auto& command : table) {
    if (command.name == invocation.command) {  // whole name, byte for byte
      found = &command;
      break;
    }
  }
  // The reply is still untouched here, so the caller can answer the unknown name.
  if (found == nullptr) return false;

  if (found->run == Run::sync) {
    run_command(*found, app, state, invocation);
  } else {
    // The arguments are decoded inside the task, too.
    base::spawn([command = *found, &app, &state, invocation = std::move(invocation)] {
      // The task has its own copy of the command, but app and state are references and must
      // outlive it.
      run_command(command, app, state, invocation);
    });
  }
  return true;
}

bool dispatch_command(platform::AppHandle& app, AppState& state, platform::Invocation invocation) {
  return dispatch_from(command_table(), app, state, std::move(invocation));
}

}  // namespace pommeray::app
