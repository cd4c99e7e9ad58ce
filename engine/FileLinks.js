// WebKit refuses "file:" navigations that a page starts itself, so a click on a same-window link
// to "file:///P" goes to "vlr-app://app/P", where the host serves the application's files, and a
// click on a link to another window is made a window.open call, which reaches the host as a
// new-window request.
(function () {
  "use strict";
  const fileUri = /^file:\/\/(?:localhost)?\//i;
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0) return;
    if (event.ctrlKey || event.shiftKey || event.altKey || event.metaKey) return;
    const anchor = event.target instanceof Element ? event.target.closest("a[href]") : null;
    if (!anchor || anchor.hasAttribute("download") || typeof anchor.href !== "string") return;
    const match = fileUri.exec(anchor.href);
    if (!match) return;
    event.preventDefault();
    const target = anchor.getAttribute("target") || "";
    const sameWindow = ["", "_self", "_top", "_parent"].includes(target.toLowerCase());
    if (sameWindow) {
      window.location.href = "vlr-app://app/" + anchor.href.slice(match[0].length);
    } else {
      window.open(anchor.href, target);
    }
  });
})();
