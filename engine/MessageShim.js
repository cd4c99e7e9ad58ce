// window.chrome.webview in the page: an event target whose postMessage hands the value, as JSON
// text, to the message relay (MessageRelay.js, in the engine's own script world), which alone
// can reach the host; the host's messages arrive as "message" events whose data is the parsed
// value.
(function () {
  "use strict";
  // Taken now, before any page script could replace them.
  const doc = document;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const listen = EventTarget.prototype.addEventListener;
  const PostEvent = CustomEvent;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const HostMessage = MessageEvent;
  const later = queueMicrotask;

  class WebView extends EventTarget {
    postMessage(message) {
      const json = stringify(message);
      // Values JSON cannot express (undefined, functions) travel as null.
      dispatch.call(doc, new PostEvent("vlr-webview-post", {detail: json === undefined ? "null" : json}));
    }
  }

  const webview = new WebView();
  const deliver = (json) => dispatch.call(webview, new HostMessage("message", {data: parse(json)}));
  // Most of the host's messages answer a message of the page: the relay hands them over as the
  // host's reply to it arrives.
  listen.call(doc, "vlr-webview-reply", (event) => {
    if (typeof event.detail === "string") deliver(event.detail);
  });
  // The host's other messages are delivered by calling this with the JSON text. Defined once
  // here, so that every delivery runs a short call instead of a script the page must compile.
  // Each way waits one microtask, so that messages arrive in the order the host sent them
  // whichever way each took.
  Object.defineProperty(webview, "__vlrHostMessage", {
    value: (json) => later(() => deliver(json)),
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
