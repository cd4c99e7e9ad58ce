// Runs in the engine's own script world of the top frame, where the WebKit message handler
// "vlr" is registered: pages, and frames of other origins above all, cannot post to the host
// but through window.chrome.webview of the top document (MessageShim.js).
(function () {
  "use strict";
  const channel = window.webkit.messageHandlers.vlr;
  document.addEventListener("vlr-webview-post", (event) => {
    if (typeof event.detail === "string") channel.postMessage(event.detail);
  });
})();
