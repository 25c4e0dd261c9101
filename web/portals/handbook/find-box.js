// The handbook's finder: every screen whose name, summary or text holds what is typed opens,
// the others are hidden, and so is a chapter of screens none of which match.
(function () {
  var box = document.getElementById("find");
  var count = document.getElementById("find-count");
  if (!box || !count) return;
  var screens = Array.prototype.slice.call(document.querySelectorAll("details.screen"));
  var chapters = Array.prototype.slice.call(document.querySelectorAll("section.part"));

  function find() {
    var query = box.value.trim().toLowerCase();
    if (query === "") {
      screens.forEach(function (screen) {
        screen.classList.remove("no-match");
        screen.open = false;
      });
      chapters.forEach(function (chapter) {
        chapter.classList.remove("no-match");
      });
      count.textContent = "";
      return;
    }
    var found = 0;
    screens.forEach(function (screen) {
      var text = (screen.getAttribute("data-find") || "") + " " + screen.textContent.toLowerCase();
      var match = text.indexOf(query) !== -1;
      screen.classList.toggle("no-match", !match);
      screen.open = match;
      if (match) found += 1;
    });
    chapters.forEach(function (chapter) {
      var own = chapter.querySelectorAll("details.screen").length;
      var left = chapter.querySelectorAll("details.screen:not(.no-match)").length;
      chapter.classList.toggle("no-match", own > 0 && left === 0);
    });
    count.textContent = found === 1 ? "1 screen" : found + " screens";
  }

  box.addEventListener("input", find);
})();
