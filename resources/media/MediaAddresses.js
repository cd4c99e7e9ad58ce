// WebKit's media player cannot read the page's own scheme, so the program serves the page's
// media at a loopback address. An address of the page's own files that reaches an <audio>,
// <video> or <source> element is exchanged for that address (whether set by markup, by script
// through src or setAttribute, or by new Audio()), and the page reads back its own addresses
// from src, currentSrc and getAttribute.
//
// WebKit's player copies what it preloads into a temporary file on disk unless preload is
// "metadata", so served elements always have that value; the page still reads back its own.
(function () {
  "use strict";
  const served = "@MEDIA_BASE@";
  const pageUrl = new URL(document.URL);
  const own = pageUrl.protocol + "//" + pageUrl.host + "/";

  const NativeURL = URL;
  const nativeGetAttribute = Element.prototype.getAttribute;
  const nativeSetAttribute = Element.prototype.setAttribute;
  const nativeRemoveAttribute = Element.prototype.removeAttribute;
  const media = HTMLMediaElement.prototype;
  const source = HTMLSourceElement.prototype;
  const nativeSrc = {
    media: Object.getOwnPropertyDescriptor(media, "src"),
    source: Object.getOwnPropertyDescriptor(source, "src"),
  };
  const nativeCurrentSrc = Object.getOwnPropertyDescriptor(media, "currentSrc");
  const nativePreload = Object.getOwnPropertyDescriptor(media, "preload");
  const NativeAudio = window.Audio;
  // Reflects a preload value the way the element itself would, without loading anything.
  const probe = document.createElement("audio");

  const sources = new WeakMap();  // element -> {written, served}: the page's src and ours
  const preloads = new WeakMap();  // media element -> the page's preload attribute (null: none)
  const replaced = new WeakSet();  // media elements whose first address was replaced

  const isServable = (element) => element instanceof HTMLMediaElement || element instanceof HTMLSourceElement;

  function servedAddress(value) {
    if (value.trim() === "") return null;
    let href;
    try {
      href = new NativeURL(value, document.baseURI).href;
    } catch (e) {
      return null;
    }
    return href.startsWith(own) ? served + href.slice(own.length) : null;
  }

  function ownAddress(href) {
    return href.startsWith(served) ? own + href.slice(served.length) : href;
  }

  function resolved(value) {
    try {
      return new NativeURL(value, document.baseURI).href;
    } catch (e) {
      return value;
    }
  }

  // A <source> loads through its media element, whose preload counts.
  function holdPreload(element) {
    const owner = element instanceof HTMLSourceElement ? element.parentElement : element;
    if (!(owner instanceof HTMLMediaElement) || preloads.has(owner)) return;
    preloads.set(owner, nativeGetAttribute.call(owner, "preload"));
    nativeSetAttribute.call(owner, "preload", "metadata");
  }

  function releasePreload(element) {
    if (!preloads.has(element)) return;
    const written = preloads.get(element);
    preloads.delete(element);
    if (written === null) nativeRemoveAttribute.call(element, "preload");
    else nativeSetAttribute.call(element, "preload", written);
  }

  function writeSrc(element, value) {
    const written = String(value);
    const address = servedAddress(written);
    if (address === null) {
      sources.delete(element);
      releasePreload(element);
      nativeSetAttribute.call(element, "src", written);
      return;
    }
    holdPreload(element);  // before src, whose change starts the load
    sources.set(element, {written: written, served: address});
    nativeSetAttribute.call(element, "src", address);
  }

  // Markup, innerHTML and the like set src without passing through the page's script, and a
  // <source> may get its address before its media element.
  function adopt(element) {
    const current = nativeGetAttribute.call(element, "src");
    const known = sources.get(element);
    if (known && known.served === current) {
      holdPreload(element);
      return;
    }
    if (current === null || servedAddress(current) === null) return;
    // The element has queued a load of the address it was given, which the new one replaces
    // before it starts; the "emptied" event that announces the replacement is not the page's.
    if (element instanceof HTMLMediaElement && element.networkState === HTMLMediaElement.NETWORK_NO_SOURCE) {
      replaced.add(element);
    }
    writeSrc(element, current);
  }

  function writtenSrc(element) {
    const known = sources.get(element);
    const current = nativeGetAttribute.call(element, "src");
    return known && known.served === current ? known.written : current;
  }

  function srcProperty(native) {
    return {
      configurable: true,
      enumerable: true,
      get() {
        const known = sources.get(this);
        if (known && known.served === nativeGetAttribute.call(this, "src")) return resolved(known.written);
        return native.get.call(this);
      },
      set(value) {
        writeSrc(this, value);
      },
    };
  }

  const attributes = {
    getAttribute(name) {
      const key = String(name).toLowerCase();
      if (key === "src") return writtenSrc(this);
      if (key === "preload" && preloads.has(this)) return preloads.get(this);
      return nativeGetAttribute.call(this, name);
    },
    setAttribute(name, value) {
      const key = String(name).toLowerCase();
      if (key === "src") return writeSrc(this, value);
      if (key === "preload" && preloads.has(this)) return void preloads.set(this, String(value));
      return nativeSetAttribute.call(this, name, value);
    },
    removeAttribute(name) {
      const key = String(name).toLowerCase();
      if (key === "src") sources.delete(this);
      if (key === "preload" && preloads.has(this)) return void preloads.set(this, null);
      return nativeRemoveAttribute.call(this, name);
    },
  };

  for (const prototype of [media, source]) {
    for (const [name, method] of Object.entries(attributes)) {
      Object.defineProperty(prototype, name, {configurable: true, enumerable: true, writable: true, value: method});
    }
  }
  Object.defineProperty(media, "src", srcProperty(nativeSrc.media));
  Object.defineProperty(source, "src", srcProperty(nativeSrc.source));
  Object.defineProperty(media, "currentSrc", {
    configurable: true,
    enumerable: true,
    get() {
      return ownAddress(nativeCurrentSrc.get.call(this));
    },
  });
  Object.defineProperty(media, "preload", {
    configurable: true,
    enumerable: true,
    get() {
      if (!preloads.has(this)) return nativePreload.get.call(this);
      const written = preloads.get(this);
      if (written === null) nativeRemoveAttribute.call(probe, "preload");
      else nativeSetAttribute.call(probe, "preload", written);
      return nativePreload.get.call(probe);
    },
    set(value) {
      if (preloads.has(this)) preloads.set(this, String(value));
      else nativePreload.set.call(this, value);
    },
  });

  function Audio(src) {
    const audio = new NativeAudio();
    if (src !== undefined) audio.src = src;
    return audio;
  }
  Audio.prototype = NativeAudio.prototype;
  Object.defineProperty(Audio, "length", {value: 0});
  window.Audio = Audio;

  // Registered before any script of the page, so it runs first.
  window.addEventListener(
      "emptied",
      (event) => {
        if (!replaced.has(event.target)) return;
        replaced.delete(event.target);
        event.stopImmediatePropagation();
      },
      true);

  new MutationObserver((records) => {
    for (const record of records) {
      if (record.type === "attributes") {
        if (isServable(record.target)) adopt(record.target);
        continue;
      }
      for (const node of record.addedNodes) {
        if (node.nodeType !== Node.ELEMENT_NODE) continue;
        if (isServable(node)) adopt(node);
        for (const inner of node.querySelectorAll("audio, video, source")) adopt(inner);
      }
    }
  }).observe(document, {childList: true, subtree: true, attributes: true, attributeFilter: ["src"]});
})();
