// Runs in our own script world of the main window's top frame, on the app's origin only.
// Page scripts cannot reach this world; they reach the desktop side only through us.
(function () {
  "use strict";
  if (window.top !== window) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.druvo;
  if (!channel) return;
  // Longer texts cross in parts: WebKit holds the desktop side's window while it makes a string
  // of tens of megabytes.
  var PART = 64 * 1024;

  function answer(json) {
    window.dispatchEvent(new CustomEvent("druvo-ipc-answer", { detail: json }));
  }

  window.addEventListener("druvo-ipc-call", function (event) {
    var detail = event.detail;
    if (typeof detail !== "string") return;
    var id;
    try {
      id = JSON.parse(detail).id;
    } catch (_) {
      return;
    }
    var failed = function (error) {
      answer(JSON.stringify({ id: id, ok: false, error: String((error && error.message) || error) }));
    };
    // Calls leave in the order made: one made while a long call is still going waits for it.
    var posted = queue.then(function () {
      return send(id, detail);
    });
    queue = posted.then(function () {}, function () {});
    posted.then(function (sent) {
      return sent.reply;
    }).then(takeLongAnswer).then(answer, failed);
  });

  var queue = Promise.resolve();

  // Posts a call; resolves once it has left, with its answer to come in `reply`. A call longer
  // than one part goes in parts, each after the answer to the one before, so the desktop side's
  // window gets its turn between them; the last part's answer is the call's.
  function send(id, detail) {
    if (detail.length <= PART) return { reply: channel.postMessage(detail) };
    var ends = [];
    for (var end = 0; end < detail.length; ) {
      var next = Math.min(detail.length, end + PART);
      // Never between the two halves of a surrogate pair.
      var code = detail.charCodeAt(next - 1);
      if (next < detail.length && code >= 0xd800 && code <= 0xdbff) next -= 1;
      ends.push(next);
      end = next;
    }
    var post = function (index) {
      var start = index === 0 ? 0 : ends[index - 1];
      var part = JSON.stringify({ part: { id: id, index: index, count: ends.length, text: detail.slice(start, ends[index]) } });
      var reply = channel.postMessage(part);
      if (index === ends.length - 1) return { reply: reply };
      return reply.then(function () {
        return post(index + 1);
      });
    };
    return Promise.resolve(post(0));
  }

  // A long answer comes as a note of its parts, which are taken one after another.
  function takeLongAnswer(reply) {
    var note = null;
    if (typeof reply === "string" && reply.lastIndexOf('{"long":', 0) === 0) {
      try {
        note = JSON.parse(reply).long;
      } catch (_) {
        note = null;
      }
    }
    if (!note) return reply;
    var parts = [];
    var take = function (index) {
      if (index === note.count) return parts.join("");
      return channel.postMessage(JSON.stringify({ take: { key: note.key, index: index } })).then(function (text) {
        parts.push(text);
        return take(index + 1);
      });
    };
    return take(0);
  }

  window.__druvoRelay = {
    event: function (json) {
      window.dispatchEvent(new CustomEvent("druvo-ipc-event", { detail: json }));
    },
  };
})();
