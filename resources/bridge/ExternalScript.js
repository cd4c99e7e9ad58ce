// window.vlr: the page's way to the program's native services. Every function posts one call
// to the host and returns a promise that the host's reply settles; replies are paired with
// calls by a random request identifier, so any number of calls may be pending at once.
(function () {
  // Calls waiting for their reply, by request identifier. One listener serves them all, so a
  // reply costs the same however many calls are pending; a reply that matches none is ignored.
  var pending = new Map();
  var listening = false;
  function onMessage(e) {
    var reply = e.data;
    var call = reply ? pending.get(reply.uuid) : undefined;
    if (call === undefined) return;
    pending.delete(reply.uuid);
    if (reply.success === true) call.resolve(reply.result);
    else call.reject(reply.result);
  }

  // A random version 4 UUID; the engine's own generator where the page has it (secure pages).
  var newUuid = window.crypto && typeof window.crypto.randomUUID === "function"
    ? window.crypto.randomUUID.bind(window.crypto)
    : function () {
      return "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".replace(/[xy]/g, function (c) {
        var r = (Math.random() * 16) | 0;
        return (c === "x" ? r : (r & 3) | 8).toString(16);
      });
    };

  window.vlr = {
    call: function (funcID, args) {
      var uuid = newUuid();
      return new Promise(function (resolve, reject) {
        if (!listening) {
          window.chrome.webview.addEventListener("message", onMessage);
          listening = true;
        }
        pending.set(uuid, {resolve: resolve, reject: reject});
        window.chrome.webview.postMessage({id: funcID, uuid: uuid, data: args});
      });
    },
    hello: function () { return window.vlr.call(10001, {}); },
    isRuntime: function () { return window.vlr.call(10002, {}); },
    dialogs: {
      openFile: function (args) { return window.vlr.call(20001, args); },
      saveFile: function (args) { return window.vlr.call(20002, args); }
    },
    files: {
      fileExists: function (args) { return window.vlr.call(30001, args); },
      deleteFile: function (args) { return window.vlr.call(30002, args); },
      writeTextFile: function (args) { return window.vlr.call(30003, args); },
      extractFile: function (args) { return window.vlr.call(30004, args); }
    },
    folders: {
      dirExists: function (args) { return window.vlr.call(40001, args); },
      deleteDir: function (args) { return window.vlr.call(40002, args); },
      getTempDir: function () { return window.vlr.call(40003, {}); },
      getUserDocumentsDir: function () { return window.vlr.call(40004, {}); },
      getUserDesktopDir: function () { return window.vlr.call(40005, {}); },
      getAppExecutableDir: function () { return window.vlr.call(40006, {}); },
      getAppDataDir: function () { return window.vlr.call(40007, {}); }
    },
    app: {
      close: function () { return window.vlr.call(50001, {}); },
      inFullscreen: function () { return window.vlr.call(50002, {}); },
      enterFullscreen: function () { return window.vlr.call(50003, {}); },
      exitFullscreen: function () { return window.vlr.call(50004, {}); },
      getArgs: function () { return window.vlr.call(50005, {}); }
    },
    window: {
      getStyle: function () { return window.vlr.call(60001, {}); },
      setStyle: function (args) { return window.vlr.call(60002, args); },
      getState: function () { return window.vlr.call(60003, {}); },
      setState: function (args) { return window.vlr.call(60004, args); },
      getTitle: function () { return window.vlr.call(60005, {}); },
      setTitle: function (args) { return window.vlr.call(60006, args); },
      getZoom: function () { return window.vlr.call(60007, {}); },
      setZoom: function (args) { return window.vlr.call(60008, args); }
    },
    shell: {
      execute: function (args) { return window.vlr.call(70001, args); },
      explore: function (args) { return window.vlr.call(70002, args); },
      command: function (args) { return window.vlr.call(70003, args); },
      windows: function () { return window.vlr.call(70004, {}); }
    },
    themes: {
      getTheme: function () { return window.vlr.call(80001, {}); },
      getThemes: function () { return window.vlr.call(80002, {}); },
      setTheme: function (args) { return window.vlr.call(80003, args); }
    },
    base64: {
      decodeToFile: function (args) { return window.vlr.call(90001, args); }
    },
    system: {
      logoff: function () { return window.vlr.call(11001, {}); },
      reboot: function () { return window.vlr.call(11002, {}); },
      shutdown: function () { return window.vlr.call(11003, {}); }
    },
    mainMenu: {
      setItems: function (args) { return window.vlr.call(12001, args); },
      updateItem: function (args) { return window.vlr.call(12002, args); }
    },
    registry: {
      writeValue: function (args) { return window.vlr.call(13001, args); },
      readValue: function (args) { return window.vlr.call(13002, args); },
      valueExist: function (args) { return window.vlr.call(13003, args); },
      deleteValue: function (args) { return window.vlr.call(13004, args); },
      keyExist: function (args) { return window.vlr.call(13005, args); },
      deleteKey: function (args) { return window.vlr.call(13006, args); }
    },
    events: {
      // The host runs these when the user closes the window and when a menu item is clicked; a
      // page replaces them to take part.
      onCloseQuery: function () { window.vlr.app.close(); },
      onMainMenuItemClick: function (itemId) {}
    }
  };
})();
