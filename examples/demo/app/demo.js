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

function showStatus(text) {
  document.getElementById("status").textContent = text;
}

// Native services through the bridge: every call returns a promise.
async function setUpRuntimeCalls() {
  document.getElementById("version").textContent = await vlr.hello();

  const zoomBy = async (step) => {
    const current = parseFloat((await vlr.window.getZoom()).replace(",", "."));
    const next = Math.min(3, Math.max(0.5, Math.round((current + step) * 10) / 10));
    await vlr.window.setZoom({factor: next});
    showStatus("Zoom " + Math.round(next * 100) + " %");
  };
  document.getElementById("zoom-in").addEventListener("click", () => zoomBy(0.1));
  document.getElementById("zoom-out").addEventListener("click", () => zoomBy(-0.1));

  document.getElementById("fullscreen").addEventListener("click", async () => {
    if (await vlr.app.inFullscreen()) await vlr.app.exitFullscreen();
    else await vlr.app.enterFullscreen();
  });

  document.getElementById("save-note").addEventListener("click", async () => {
    const documents = await vlr.folders.getUserDocumentsDir();
    const path = await vlr.dialogs.saveFile({title: "Save a note", fileName: documents + "velarin-note.txt",
                                             fileTypes: "Text files|*.txt;All files|*.*", overwritePrompt: true});
    if (path === "") return showStatus("Nothing saved.");
    try {
      await vlr.files.writeTextFile({filePath: path, contents: "Written by the Velarin demo at " + new Date() + "\n"});
      showStatus("Saved " + path);
    } catch (error) {
      showStatus("Could not save: " + error);
    }
  });
}

// The runtime asks the page before its window may close: the second press closes.
let closeQueries = 0;
vlr.events.onCloseQuery = () => {
  closeQueries += 1;
  document.getElementById("close-count").textContent = String(closeQueries);
  if (closeQueries >= 2) vlr.app.close();
  else showStatus("Press the close box once more to quit.");
};

setUpRuntimeCalls();

listFiles();
tick();
setInterval(tick, 1000);
