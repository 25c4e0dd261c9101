// Collects the results of the bridge's last run in Quarro's page, once; the answer is this
// expression's value, written as JSON text (it may run to tens of megabytes).
JSON.stringify((function () {
  "use strict";
  var HOST = __DRUVO_QUARRO_HOST__;
  try {
    var bridge = window.__druvoQuarroBridge;
    if (location.protocol !== "https:" || location.host !== HOST || bridge === null || typeof bridge !== "object") {
      return { bridge: false };
    }
    var results = bridge.take();
    if (results !== null && results !== undefined) return { bridge: true, results: results };
    return { bridge: true, busy: bridge.ready().busy === true };
  } catch (error) {
    return { error: String(error && error.message ? error.message : error) };
  }
})());
