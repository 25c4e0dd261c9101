// The command channel: calls of the main window's pages and their answers.
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "base/log.h"
#include "base/tasks.h"
#include "config/app_config.h"
#include "config/capability.h"
#include "platform/channel_message.h"
#include "platform/long_messages.h"
#include "platform/main_thread.h"
#include "platform/sender_check.h"
#include "platform/webview_host.h"

namespace pommeray::platform {
namespace {

// Long answers, until the page has taken their parts.
LongAnswers& long_answers() {
  static auto* answers = new LongAnswers();
  return *answers;
}

// One pending answer of the channel. WebKit's reply object must be used on the main thread.
class ScriptReply final : public Reply {
 public:
  ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~ScriptReply() override {
    // The last reference may drop on a worker thread; WebKit objects are released on main.
    auto* reply = reply_;
    auto* context = context_;
    auto release = [reply, context] {
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    };
    if (on_main_thread()) release();
    else post_to_main(release);
  }
  ScriptReply(const ScriptReply&) = delete;
  ScriptReply& operator=(const ScriptReply&) = delete;

  // Before any answer: the call's id is known once its text has been read.
  void set_id(std::int64_t id) { id_ = id; }

  void resolve(Json value) override { answer(true, std::move(value)); }
  void reject(Json value) override { answer(false, std::move(value)); }

  // The page's relay reads this text as it is: a part of a long answer, or the answer to a
  // part of a long call.
  void send_raw(std::string text) {
    if (answered_.exchange(true)) return;
    send(std::move(text));
  }

 private:
  void answer(bool ok, Json value) {
    if (answered_.exchange(true)) return;
    auto text = answer_envelope(id_, ok, value);
    if (text.size() > kLongMessagePart) {
      const auto stored = long_answers().put(std::move(text));
      text = R"({"long":{"key":)" + std::to_string(stored.key) + R"(,"count":)" + std::to_string(stored.count) + "}}";
    }
    send(std::move(text));
  }

  void send(std::string text) {
    auto* reply = webkit_script_message_reply_ref(reply_);
    auto* context = JSC_CONTEXT(g_object_ref(context_));
    auto deliver = [reply, context, text = std::move(text)] {
      JSCValue* js = jsc_value_new_string(context, text.c_str());
      webkit_script_message_reply_return_value(reply, js);
      g_object_unref(js);
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    };
    if (on_main_thread()) deliver();
    else post_to_main(std::move(deliver));
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  std::int64_t id_ = 0;
  std::atomic<bool> answered_{false};
};

// A call this long (page images on their way back) takes hundreds of milliseconds to read:
// it is read on the pool, and the calls after it wait their turn there, so none overtakes.
constexpr std::size_t kReadOnMainLimit = 256 * 1024;

base::Sequence& reading_sequence() {
  static auto* sequence = new base::Sequence(base::task_pool(), "channel");
  return *sequence;
}

}  // namespace

gboolean WebviewHost::on_script_message(WebKitUserContentManager* manager, JSCValue* message,
                                        WebKitScriptMessageReply* reply, gpointer self) {
  // Nothing may unwind into WebKit's C callback.
  try {
    static_cast<WebviewHost*>(self)->take_call(manager, message, reply);
  } catch (const std::exception& e) {
    base::log_line(std::string("[window] a call of the page could not be taken: ") + e.what());
  }
  return TRUE;
}

void WebviewHost::take_call(WebKitUserContentManager* manager, JSCValue* message, WebKitScriptMessageReply* reply) {
  std::string text;
  if (jsc_value_is_string(message)) {
    char* raw = jsc_value_to_string(message);
    text = raw ? raw : "";
    g_free(raw);
  }
  auto answer = std::make_shared<ScriptReply>(reply, jsc_value_get_context(message));

  // Only the main window's own pages reach the channel; the content manager is theirs alone,
  // and the handler lives in a script world that only our relay on the app's origin can use.
  // Decided now, for the page that sent the call.
  const char* address = main_view_ ? webkit_web_view_get_uri(main_view_) : nullptr;
  const bool allowed = manager == main_content_ && call_allowed(config::kMainWindow.label, address ? address : "");

  if (looks_like_long_message(text)) {
    take_long_message(std::move(answer), allowed, text);
    return;
  }
  take_text(std::move(answer), allowed, std::move(text));
}

void WebviewHost::take_long_message(std::shared_ptr<Reply> reply, bool allowed, const std::string& text) {
  auto& answer = static_cast<ScriptReply&>(*reply);
  auto message = parse_long_message(text);
  if (!allowed || !message) {
    answer.reject(allowed ? "The desktop side could not read this call." : "This window may not call the desktop side.");
    return;
  }
  if (const auto* take = std::get_if<TakePart>(&*message)) {
    if (auto part = long_answers().take(take->key, take->index)) answer.send_raw(std::move(*part));
    else answer.reject("The desktop side could not read this call.");
    return;
  }
  auto& part = std::get<CallPart>(*message);
  answer.set_id(part.id);
  auto added = assembly_.add(std::move(part));
  switch (added.step) {
    case CallAssembly::Added::Step::more: answer.send_raw("null"); return;
    case CallAssembly::Added::Step::refused: answer.reject("The desktop side could not read this call."); return;
    case CallAssembly::Added::Step::complete: take_text(std::move(reply), allowed, std::move(added.text)); return;
  }
}

void WebviewHost::take_text(std::shared_ptr<Reply> answer, bool allowed, std::string text) {
  if (text.size() <= kReadOnMainLimit && calls_being_read_ == 0) {
    dispatch_call(std::move(answer), allowed, read_call(text));
    return;
  }
  ++calls_being_read_;
  reading_sequence().post([this, answer = std::move(answer), allowed, text = std::move(text)]() mutable {
    auto read = read_call(text);
    post_to_main([this, answer = std::move(answer), allowed, read = std::move(read)]() mutable {
      --calls_being_read_;
      dispatch_call(std::move(answer), allowed, std::move(read));
    });
  });
}

WebviewHost::ReadCall WebviewHost::read_call(const std::string& text) {
  ReadCall read;
  read.message = parse_channel_message(text);
  read.id = read.message ? read.message->id : recover_call_id(text);
  return read;
}

void WebviewHost::dispatch_call(std::shared_ptr<Reply> reply, bool allowed, ReadCall read) {
  static_cast<ScriptReply&>(*reply).set_id(read.id);
  if (!allowed) {
    reply->reject("This window may not call the desktop side.");
    return;
  }
  if (!read.message) {
    reply->reject("The desktop side could not read this call.");
    return;
  }
  auto& parsed = *read.message;
  Invocation call{parsed.command, std::move(parsed.args), reply, std::move(parsed.repeated_keys)};
  if (config::is_framework_command(call.command)) {
    if (!run_framework_command(call)) call.reply->reject("Command " + call.command + " not found");
    return;
  }
  std::string name = call.command;
  auto reply_handle = call.reply;
  if (!commands_ || !commands_(std::move(call))) reply_handle->reject("Command " + name + " not found");
}

}  // namespace pommeray::platform
