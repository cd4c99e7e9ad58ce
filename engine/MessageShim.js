// window.chrome.webview in the page: an event target whose postMessage hands the value, as JSON
// text, to the message relay (MessageRelay.js, in the engine's own script world), which alone
// can reach the host; the host's messages arrive as "message" events whose data is the parsed
// value.
(function () {
  "use strict";
  // Taken now, before any page script could replace them.
  const doc = document;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const PostEvent = CustomEvent;
  const stringify = JSON.stringify;

  class WebView extends EventTarget {
    postMessage(message) {
      const json = stringify(message);
      // Values JSON cannot express (undefined, functions) travel as null.
      dispatch.call(doc, new PostEvent("vlr-webview-post", {detail: json === undefined ? "null" : json}));
    }
  }

  if (!window.chrome) window.chrome = {};
  Object.defineProperty(window.chrome, "webview", {
    value: new WebView(),
    enumerable: true,
    configurable: false,
    writable: false,
  });
})();
