// SPDX-License-Identifier: GPL-3.0-or-later
// The window's behaviour over the core in WebAssembly: the three buttons,
// the failure report and the plain message, the hints, the code panel, the
// credit line and the decimal separator of the browser's language.
"use strict";
(() => {
  const data = JSON.parse(document.getElementById("kvadrat-data").textContent);
  const $ = (id) => document.getElementById(id);
  const edits = [1, 2, 3, 4, 5].map((i) => $("Edit" + i));
  const buttons = [1, 2, 3].map((i) => $("Button" + i));
  const codePanel = $("Memo1");
  const showCode = $("CheckBox1");

  // The decimal separator: what Intl gives for the browser's language, one
  // UTF-16 unit or else a point, as the window takes its locale's.
  const readSeparator = () => {
    try {
      const part = new Intl.NumberFormat(navigator.language).formatToParts(1.5).find((p) => p.type === "decimal");
      return part && part.value.length === 1 ? part.value : ".";
    } catch (e) {
      return ".";
    }
  };
  let separator = readSeparator();
  window.addEventListener("languagechange", () => { separator = readSeparator(); });

  // The core loads in the background; a click before it is ready waits for
  // it. Its wasm is in the page, gzipped.
  const unpack = async () => {
    const packed = Uint8Array.from(atob($("kvadrat-wasm").textContent), (c) => c.charCodeAt(0));
    const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  };
  // Started after the first frame, so that the window paints first.
  const firstFrame = new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const core = firstFrame.then(unpack).then((wasmBinary) => KvadratCore({ wasmBinary })).then((module) => ({
    // The kvadrat-cli --jsonl contract, line for line.
    answer: module.cwrap("kvadrat_answer", "string", ["string"]),
  }));
  window.kvadratCore = core;
  core.then(() => performance.mark("kvadrat-core-ready"));

  // The failure report and the plain message: modal, plain text, one OK;
  // the control that had the focus gets it back.
  const dialog = $("message");
  const showMessage = (text, failure) => new Promise((resolve) => {
    const back = document.activeElement;
    $("message-title").textContent = data.message_title;
    $("message-text").textContent = text;
    dialog.classList.toggle("failure", failure);
    dialog.addEventListener("close", () => {
      if (back && back.focus) back.focus();
      resolve();
    }, { once: true });
    dialog.showModal();
    $("message-ok").focus();
    // Boxes shown so far: what a test waits on.
    document.body.dataset.boxes = String(Number(document.body.dataset.boxes || 0) + 1);
  });
  $("message-ok").addEventListener("click", () => dialog.close());
  // Copying with nothing selected copies the whole message, as in the window.
  dialog.addEventListener("copy", (e) => {
    const selection = document.getSelection();
    if (selection && !selection.isCollapsed && selection.toString() !== "") return;
    e.clipboardData.setData("text/plain", $("message-text").textContent);
    e.preventDefault();
  });
  // A failure's text gets a full stop unless it ends in one or in a
  // character at or below it.
  const reportText = (message) => message.length > 0 && message.charCodeAt(message.length - 1) > 0x2e
    ? message + "." : message;
  window.kvadratReportText = reportText;

  let busy = false;
  const click = async (procedure) => {
    if (busy) return;
    busy = true;
    try {
      const { answer: run } = await core;
      // JSON carries no lone surrogate; the window would show one as U+FFFD.
      const text = (i) => edits[i].value.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g,
        "\uFFFD");
      const answer = JSON.parse(run(JSON.stringify({
        op: "click", procedure, separator, a: text(0), b: text(1), c: text(2), x1: text(3), x2: text(4),
      })));
      if (answer.error) throw new Error(answer.error);
      edits[3].value = answer.x1;
      edits[4].value = answer.x2;
      for (const text of answer.messages) await showMessage(text, false);
      if (answer.failure) {
        // The report ends the click: no code fragment follows.
        await showMessage(reportText(answer.failure.message), true);
      } else if (showCode.checked) {
        codePanel.value = data.files["t14_Butt" + procedure + ".txt"];
      }
    } finally {
      busy = false;
      // Clicks finished so far: what a test waits on.
      document.body.dataset.clicks = String(Number(document.body.dataset.clicks || 0) + 1);
    }
  };
  buttons.forEach((button, i) => {
    button.addEventListener("click", () => click(i + 1));
    // Enter and Esc press no button; Space does, as in the window.
    button.addEventListener("keydown", (e) => { if (e.key === "Enter") e.preventDefault(); });
  });

  // Hints: shown once the pointer has rested on a box, for a while.
  const hint = $("hint");
  let wake = 0, sleep = 0;
  const hideHint = () => {
    clearTimeout(wake);
    clearTimeout(sleep);
    hint.hidden = true;
  };
  for (const edit of edits) {
    if (!edit.dataset.hint) continue;
    edit.addEventListener("mousemove", (e) => {
      if (!hint.hidden) return;
      clearTimeout(wake);
      const x = e.clientX, y = e.clientY;
      wake = setTimeout(() => {
        hint.textContent = edit.dataset.hint;
        hint.style.left = x + 2 + "px";
        hint.style.top = y + 20 + "px";
        hint.hidden = false;
        sleep = setTimeout(hideHint, data.hint_shown_ms);
      }, data.hint_wake_ms);
    });
    edit.addEventListener("mouseleave", hideHint);
    edit.addEventListener("mousedown", hideHint);
  }

  // The credit line: one character a tick; each pass after the first in a
  // new shade of red. Each cell stays until the next pass draws over it.
  const banner = $("banner");
  const text = data.banner.text;
  const cells = [];
  let position = 0;
  let colour = data.colors.window_text;
  setInterval(() => {
    ++position;
    if (position > text.length) {
      position = 1;
      colour = "rgb(" + Math.floor(Math.random() * 256) + ",0,0)";
    }
    let cell = cells[position - 1];
    if (!cell) {
      cell = cells[position - 1] = document.createElement("span");
      const stroke = data.banner.strokes[position - 1];
      cell.style.left = stroke.x + "px";
      cell.style.top = stroke.y + "px";
      banner.appendChild(cell);
    }
    cell.textContent = text[position - 1];
    cell.style.color = colour;
  }, data.banner.interval_ms);

  // The first box in tab order has the focus, its whole text selected.
  edits[0].focus();
  edits[0].select();
})();
