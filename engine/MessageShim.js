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

  const isArray = Array.isArray;

  // Messages posted in one go (5,000 calls started at once) travel together: they are handed to
  // the relay as one list once the code posting them is done, in the order they were posted.
  let queued = null;
  const handOver = () => {
    const batch = queued;
    queued = null;
    dispatch.call(doc, new PostEvent("vlr-webview-post", {detail: batch.length === 1 ? batch[0] : batch}));
  };

  class WebView extends EventTarget {
    postMessage(message) {
      const json = stringify(message);
      // Values JSON cannot express (undefined, functions) travel as null.
      const text = json === undefined ? "null" : json;
      if (queued === null) {
        queued = [text];
        later(handOver);
      } else {
        queued[queued.length] = text;
      }
    }
  }

  const webview = new WebView();
  const deliver = (json) => dispatch.call(webview, new HostMessage("message", {data: parse(json)}));
  // Most of the host's messages answer messages of the page: the relay hands them over as the
  // host's reply to a list of them arrives, one text or a list of texts in the host's order.
  listen.call(doc, "vlr-webview-reply", (event) => {
    const detail = event.detail;
    if (typeof detail === "string") {
      deliver(detail);
    } else if (isArray(detail)) {
      for (let i = 0; i < detail.length; ++i) if (typeof detail[i] === "string") deliver(detail[i]);
    }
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
