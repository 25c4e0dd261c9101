// The desktop object of the main window's pages. It only talks to the relay of our own
// script world through window events; that relay alone can reach the desktop side.
(function () {
  "use strict";
  if (window.__DRUVO_DESKTOP__) return;

  var pending = new Map();
  var listeners = new Map();
  var nextCall = 1;
  var nextListener = 1;

  window.addEventListener("druvo-ipc-answer", function (event) {
    var answer;
    try {
      answer = JSON.parse(event.detail);
    } catch (_) {
      return;
    }
    var call = pending.get(answer.id);
    if (!call) return;
    pending.delete(answer.id);
    if (answer.ok) call.resolve(answer.value === undefined ? null : answer.value);
    else call.reject(answer.error);
  });

  window.addEventListener("druvo-ipc-event", function (event) {
    var message;
    try {
      message = JSON.parse(event.detail);
    } catch (_) {
      return;
    }
    var handlers = listeners.get(message.event);
    if (!handlers) return;
    handlers.forEach(function (handler, id) {
      try {
        handler({ event: message.event, id: id, payload: message.payload });
      } catch (error) {
        console.error(error);
      }
    });
  });

  function invoke(command, args) {
    return new Promise(function (resolve, reject) {
      var id = nextCall++;
      var message = { id: id, cmd: String(command) };
      if (args instanceof ArrayBuffer || ArrayBuffer.isView(args)) message.bytes = true;
      else message.args = args === undefined || args === null ? {} : args;
      var detail;
      try {
        detail = JSON.stringify(message);
      } catch (error) {
        reject(String(error));
        return;
      }
      pending.set(id, { resolve: resolve, reject: reject });
      window.dispatchEvent(new CustomEvent("druvo-ipc-call", { detail: detail }));
    });
  }

  function listen(event, handler) {
    if (typeof handler !== "function") return Promise.reject("listen needs a handler function");
    var name = String(event);
    var id = nextListener++;
    if (!listeners.has(name)) listeners.set(name, new Map());
    listeners.get(name).set(id, handler);
    return Promise.resolve(function unlisten() {
      var handlers = listeners.get(name);
      if (handlers) handlers.delete(id);
    });
  }

  Object.defineProperty(window, "__DRUVO_DESKTOP__", {
    value: Object.freeze({ invoke: invoke, listen: listen }),
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();
