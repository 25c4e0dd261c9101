// Asks the bridge in Quarro's page whether the page has signed in; the answer is this
// expression's value, written as JSON text (one string crosses to the desktop side as it is;
// any other value is rebuilt there object by object).
JSON.stringify((function () {
  "use strict";
  var HOST = __DRUVO_QUARRO_HOST__;
  try {
    var bridge = window.__druvoQuarroBridge;
    if (location.protocol !== "https:" || location.host !== HOST || bridge === null || typeof bridge !== "object") {
      return { bridge: false, ready: false, host: location.host };
    }
    var state = bridge.ready();
    return {
      bridge: true,
      ready: state.ready === true,
      orgSlug: typeof state.orgSlug === "string" ? state.orgSlug : null,
      host: String(state.host),
      busy: state.busy === true,
      instance: typeof state.instance === "string" ? state.instance : null,
    };
  } catch (error) {
    return { error: String(error && error.message ? error.message : error) };
  }
})());
