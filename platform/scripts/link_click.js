// Opens web, mail and telephone links meant for a new window with the desktop's default
// program instead of the webview. Installed at document start in the main window's pages.
(function () {
  "use strict";

  var OPENABLE = ["http:", "https:", "mailto:", "tel:"];

  function isLink(node) {
    return !!node && node.nodeType === 1 && typeof node.matches === "function" && node.matches("a[href]");
  }

  function nearestLink(event) {
    var path = typeof event.composedPath === "function" ? event.composedPath() : [];
    for (var i = 0; i < path.length; i++) {
      if (isLink(path[i])) return path[i];
    }
    var target = event.target;
    if (target && target.nodeType !== 1) target = target.parentElement;
    if (target && typeof target.closest === "function") return target.closest("a[href]");
    return null;
  }

  function protocolOf(address) {
    try {
      return new URL(address).protocol;
    } catch (_) {
      return null;
    }
  }

  window.addEventListener("click", function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var link = nearestLink(event);
    // An SVG link's href is not a string; those are left to the page.
    if (!link || typeof link.href !== "string") return;
    if (!(link.target === "_blank" || event.ctrlKey || event.shiftKey)) return;
    var url = link.href;
    if (OPENABLE.indexOf(protocolOf(url)) < 0) return;
    var desktop = window.__DRUVO_DESKTOP__;
    if (!desktop || typeof desktop.invoke !== "function") return;
    event.preventDefault();
    try {
      Promise.resolve(desktop.invoke("plugin:opener|open_url", { url: url })).catch(function (error) {
        console.warn("[opener] could not open the link:", error);
      });
    } catch (error) {
      console.warn("[opener] could not open the link:", error);
    }
  });
})();
