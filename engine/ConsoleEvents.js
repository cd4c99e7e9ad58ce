// Runs in the page's world of the application's documents, only while the host listens to the
// page's console: every console call and every uncaught error or unhandled rejection goes to
// the message handler "vlrConsole" as the host's developer-tools protocol event, with the
// source and line it came from. The page's console keeps working as before.
(function () {
  "use strict";
  const channel = window.webkit.messageHandlers.vlrConsole;
  const post = channel.postMessage.bind(channel);
  const stringify = JSON.stringify;

  // "name@url:line:column" as JavaScriptCore writes a stack frame.
  function parseFrame(line) {
    const match = /^(?:(.*)@)?(.*):(\d+):(\d+)$/.exec(line);
    if (!match) return null;
    return {functionName: match[1] || "", url: match[2], lineNumber: Number(match[3]) - 1,
            columnNumber: Number(match[4]) - 1};
  }

  function framesOf(stack) {
    return String(stack || "").split("\n").map(parseFrame).filter((frame) => frame !== null);
  }

  const ownUrl = (framesOf(new Error().stack)[0] || {}).url;

  // The frames of the caller, without this script's own.
  function callerFrames() {
    return framesOf(new Error().stack).filter((frame) => frame.url !== ownUrl);
  }

  function describe(value) {
    if (typeof value === "string") return value;
    if (value instanceof Error) return String(value);
    if (typeof value === "function" || typeof value === "symbol" || typeof value === "bigint") return String(value);
    if (value === undefined) return "undefined";
    try {
      const text = stringify(value);
      return text === undefined ? String(value) : text;
    } catch (error) {
      return String(value);
    }
  }

  function remoteObject(value) {
    const object = {type: value === null ? "object" : typeof value, description: describe(value)};
    if (value === null || ["string", "number", "boolean"].includes(typeof value)) object.value = value;
    return object;
  }

  function send(method, params) {
    try {
      post(stringify({method, params}));
    } catch (error) {
      // A page that is going away; nothing to report to.
    }
  }

  const types = {log: "log", info: "info", debug: "debug", warn: "warning", error: "error", trace: "trace",
                 dir: "dir", table: "table", assert: "assert"};
  for (const name of Object.keys(types)) {
    const original = console[name];
    if (typeof original !== "function") continue;
    console[name] = function (...args) {
      if (name !== "assert" || !args[0]) {
        const shown = name === "assert" ? ["Assertion failed", ...args.slice(1)] : args;
        send("Runtime.consoleAPICalled", {type: types[name], args: shown.map(remoteObject), timestamp: Date.now(),
                                          stackTrace: {callFrames: callerFrames()}});
      }
      return original.apply(this, args);
    };
  }

  function exceptionDetails(text, error, url, line, column) {
    const frames = error instanceof Error ? framesOf(error.stack) : [];
    const top = frames[0];
    return {text, url: url || (top ? top.url : ""), lineNumber: line ? line - 1 : (top ? top.lineNumber : -1),
            columnNumber: column ? column - 1 : (top ? top.columnNumber : -1),
            exception: remoteObject(error), stackTrace: {callFrames: frames}};
  }

  window.addEventListener("error", (event) => {
    send("Runtime.exceptionThrown", {timestamp: Date.now(),
      exceptionDetails: exceptionDetails("Uncaught", event.error ?? event.message,
                                         event.filename, event.lineno, event.colno)});
  });
  window.addEventListener("unhandledrejection", (event) => {
    send("Runtime.exceptionThrown", {timestamp: Date.now(),
      exceptionDetails: exceptionDetails("Uncaught (in promise)", event.reason)});
  });
})();
