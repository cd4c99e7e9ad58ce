// Shows what the runtime serves: each file of this page with the content type it came with.
"use strict";

const files = ["index.html", "style.css", "demo.js", "images/logo.svg"];

async function listFiles() {
  const list = document.getElementById("files");
  for (const name of files) {
    const item = document.createElement("li");
    const label = document.createElement("span");
    const type = document.createElement("span");
    label.textContent = name;
    type.className = "type";
    try {
      const response = await fetch(name);
      type.textContent = (response.headers.get("content-type") || "").split(";")[0];
    } catch (error) {
      type.textContent = "unavailable";
    }
    item.append(label, type);
    list.append(item);
  }
}

function tick() {
  const time = new Date().toLocaleTimeString();
  document.getElementById("clock").textContent = time;
  document.title = "Velarin Demo - " + time;
}

// The runtime asks the page before its window may close.
let closeQueries = 0;
window.vlr = window.vlr || {};
window.vlr.events = {
  onCloseQuery() {
    closeQueries += 1;
    document.getElementById("close-count").textContent = String(closeQueries);
  },
};

listFiles();
tick();
setInterval(tick, 1000);
