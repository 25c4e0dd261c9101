// Hands the jobs to the bridge in Quarro's page; the desktop side writes the jobs text, as a
// string literal, in place of the argument below. The answer is this expression's value,
// written as JSON text.
JSON.stringify((function () {
  "use strict";
  var HOST = __DRUVO_QUARRO_HOST__;
  try {
    if (location.protocol !== "https:" || location.host !== HOST) {
      return { started: false, error: "The Quarro window is not on Quarro." };
    }
    var bridge = window.__druvoQuarroBridge;
    if (bridge === null || typeof bridge !== "object") {
      return { started: false, error: "The bridge is not on this page." };
    }
    return bridge.run(__DRUVO_QUARRO_JOBS__);
  } catch (error) {
    return { started: false, error: String(error && error.message ? error.message : error) };
  }
})());
