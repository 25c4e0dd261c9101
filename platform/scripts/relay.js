// Runs in our own script world of the main window's top frame, on the app's origin only.
// Page scripts cannot reach this world; they reach the desktop side only through us.
(function () {
  "use strict";
  if (window.top !== window) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.druvo;
  if (!channel) return;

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
    channel.postMessage(detail).then(answer, function (error) {
      answer(JSON.stringify({ id: id, ok: false, error: String((error && error.message) || error) }));
    });
  });

  window.__druvoRelay = {
    event: function (json) {
      window.dispatchEvent(new CustomEvent("druvo-ipc-event", { detail: json }));
    },
  };
})();
