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

  const webview = new WebView();
  const parse = JSON.parse;
  const HostMessage = MessageEvent;
  // The host delivers each of its messages by calling this with the JSON text. Defined once
  // here, so that every delivery runs a short call instead of a script the page must compile.
  Object.defineProperty(webview, "__vlrHostMessage", {
    value: (json) => dispatch.call(webview, new HostMessage("message", {data: parse(json)})),
    enumerable: false,
    configurable: false,
    writable: false,
  });

  if (!window.chrome) window.chrome = {};
  Object.defineProperty(window.chrome, "webview", {
    value: webview,
    enumerable: true,
    configurable: false,
    writable: false,
  });
})();
