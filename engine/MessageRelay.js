// Runs in the engine's own script world of the top frame, where the WebKit message handler
// "vlr" is registered: pages, and frames of other origins above all, cannot post to the host
// but through window.chrome.webview of the top document (MessageShim.js). The host may answer
// the messages of one post with the messages it posts meanwhile, which go back to the shim.
(function () {
  "use strict";
  const channel = window.webkit.messageHandlers.vlr;
  const isPost = (value) => typeof value === "string" || (Array.isArray(value) && value.length > 0);
  const hand = (reply) => {
    if (isPost(reply)) document.dispatchEvent(new CustomEvent("vlr-webview-reply", {detail: reply}));
  };
  // A message the host can no longer answer (its web view was closed) needs no word.
  const ignore = () => {};
  document.addEventListener("vlr-webview-post", (event) => {
    // One text, or the list of the texts the page posted in one go.
    const detail = event.detail;
    if (isPost(detail)) channel.postMessage(detail).then(hand, ignore);
  });
})();
