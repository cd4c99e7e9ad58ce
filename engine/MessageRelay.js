// Runs in the engine's own script world of the top frame, where the WebKit message handler
// "vlr" is registered: pages, and frames of other origins above all, cannot post to the host
// but through window.chrome.webview of the top document (MessageShim.js). The host may answer
// a message with one message of its own, which goes back to the shim.
(function () {
  "use strict";
  const channel = window.webkit.messageHandlers.vlr;
  const hand = (reply) => {
    if (typeof reply === "string") document.dispatchEvent(new CustomEvent("vlr-webview-reply", {detail: reply}));
  };
  // A message the host can no longer answer (its web view was closed) needs no word.
  const ignore = () => {};
  document.addEventListener("vlr-webview-post", (event) => {
    if (typeof event.detail === "string") channel.postMessage(event.detail).then(hand, ignore);
  });
})();
