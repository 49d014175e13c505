// The maze workshop: a panel of the page in which a maze file is written
// beside its picture. Every change is checked, proved and drawn by the
// workshop's worker (workshop.js), so the page never waits for a heavy maze.
// The text is the one truth: drawing on the picture only adds operation
// lines to it. Every change, typed or drawn, can be undone and done again,
// and the work with its history is kept in the browser's storage at once.
(function () {
  'use strict';

  const page = Module.page;
  const links = Module.links;

  const kWidth = 320;
  const kHeight = 200;
  // Walls lie on the maze's 5-pixel grid, within the maze's area.
  const kGrid = 5;
  const kArea = { left: 40, right: 215, top: 35, bottom: 160 };
  const kWallColour = 2;
  // The game's own limits, asked of it once it has loaded: how many mazes a
  // game has at most, and the longest text of that many (before then no
  // text is held to them, and none reaches the game).
  let mostMazes = null;
  let longestText = Infinity;
  page.onReady(() => {
    mostMazes = Module._tp_web_most_mazes();
    longestText = mostMazes * Module._tp_web_longest_maze_file();
  });
  // Typing within this long of the last key is one change to undo, up to
  // a new line or this many characters.
  const kTypingMergeMs = 1000;
  const kLongestTyping = 40;
  // The history kept: the oldest changes go first beyond this many
  // characters of changed text, and beyond this many changes.
  const kMostHistoryChars = 1 << 20;
  const kMostHistoryEntries = 2000;
  const kStorageKey = 'trundlepaths-editor';
  // The text's lines are this many CSS pixels apart (editor.css).
  const kLineHeight = 18;
  const kMarkColours = [null, [255, 64, 64, 230], [255, 230, 0, 255], [40, 255, 90, 255]];
  const kMarkRoute = 3;
  // A maze to begin with: the goal square and the frame, ready for walls.
  const kNewMaze = 'trundlepaths maze 1\nname MY MAZE\nfill_box 150 95 155 100 1\nplot_point 90 155\n' +
    'draw_path c2 u120 r125 d125 l175 u5 r50\n';

  function element(tag, properties = {}, children = []) {
    const made = document.createElement(tag);
    for (const [name, value] of Object.entries(properties)) {
      if (name === 'dataset') Object.assign(made.dataset, value);
      else if (name in made) made[name] = value;
      else made.setAttribute(name, value);
    }
    for (const child of children) made.append(child);
    return made;
  }
  function button(label, title, action, className = '') {
    const made = element('button', { type: 'button', textContent: label, title: title, className: className });
    made.addEventListener('click', action);
    return made;
  }

  // The panel.
  const textArea = element('textarea', {
    wrap: 'off', spellcheck: false, autocomplete: 'off', autocapitalize: 'off', 'aria-label': 'The maze file',
  });
  const gutter = element('div', { className: 'editor-gutter', 'aria-hidden': 'true' });
  const picture = element('canvas', { width: kWidth, height: kHeight, dataset: { editorPicture: '' } });
  const marksLayer = element('canvas', { width: kWidth, height: kHeight, className: 'editor-marks' });
  const verdict = element('div', { className: 'editor-verdict', role: 'status' });
  const faultList = element('ol', { className: 'editor-faults' });
  const showRoute = element('input', { type: 'checkbox', id: 'editor-route' });
  const withProof = element('input', { type: 'checkbox', id: 'editor-proof' });
  const tool = element('select', { className: 'editor-tool', 'aria-label': 'What a drag draws' }, [
    element('option', { value: 'draw_line', textContent: 'Drag: line' }),
    element('option', { value: 'draw_box', textContent: 'Drag: box' }),
    element('option', { value: 'fill_box', textContent: 'Drag: filled box' }),
  ]);
  const starts = element('select', { className: 'editor-starts', 'aria-label': 'Open one of the ten mazes' }, [
    element('option', { value: '', textContent: 'Open one of the ten…' }),
  ]);
  const fileInput = element('input', { type: 'file', accept: '.maze,.txt,text/plain', hidden: true });
  const note = element('div', { className: 'editor-note', role: 'status' });
  const undoButton = button('Undo', 'Ctrl+Z', () => undo());
  const redoButton = button('Redo', 'Ctrl+Shift+Z', () => redo());
  const panel = element('section', { id: 'editor', hidden: true, dataset: { editor: '' }, 'aria-label': 'Maze editor' }, [
    element('div', { className: 'editor-bar' }, [
      button('New', 'Begin a new maze (Undo brings the last one back)', () => change(kNewMaze, 'new', kNewMaze.length), 'editor-new'),
      button('Open…', 'Open a maze file', () => fileInput.click()),
      button('Save', 'Save the text as a maze file', () => save(), 'editor-save'),
      starts, undoButton, redoButton, tool,
      element('label', {}, [showRoute, ' Route']),
      button('Play', 'Play the maze(s) in the game now; the editor keeps the work', () => play()),
      button('Game link', 'Copy a link that plays the maze(s)', () => copyLink(false)),
      element('label', { title: 'The game link also plays the shortest route to the goal' }, [withProof, ' with proof']),
      button('Edit link', 'Copy a link that opens this text in the editor', () => copyLink(true)),
      button('Close', 'Back to the game', () => close()),
      fileInput,
    ]),
    element('div', { className: 'editor-main' }, [
      element('div', { className: 'editor-text' }, [gutter, textArea]),
      element('div', { className: 'editor-side' }, [
        element('div', { className: 'editor-picture' }, [picture, marksLayer]),
        verdict, note, faultList,
      ]),
    ]),
  ]);
  document.body.appendChild(panel);
  const pictureContext = picture.getContext('2d');
  const marksContext = marksLayer.getContext('2d');

  // The page's button that opens the editor, beside the mazes of one's own
  // (in the page from the start, as the editor comes after the first picture).
  const openButton = document.getElementById('editor-button');
  openButton.addEventListener('mouseup', () => openButton.blur());
  openButton.addEventListener('click', () => open());
  // The help's own way in, for a window too narrow for the button.
  const helpWay = document.getElementById('help-editor');
  if (helpWay) helpWay.addEventListener('click', () => open());

  // The work: the text, its caret, and the changes before and after it.
  // A change is kept as the part of the text it replaced: at `at`,
  // `removed` gave way to `inserted`.
  let text = '';
  let undoStack = [];
  let redoStack = [];
  let lastChange = { kind: null, at: 0 };

  function difference(before, after) {
    let start = 0;
    const shorter = Math.min(before.length, after.length);
    while (start < shorter && before.charCodeAt(start) === after.charCodeAt(start)) ++start;
    let end = 0;
    while (end < shorter - start && before.charCodeAt(before.length - 1 - end) === after.charCodeAt(after.length - 1 - end)) ++end;
    return { at: start, removed: before.slice(start, before.length - end), inserted: after.slice(start, after.length - end) };
  }
  function applied(base, step) {
    return base.slice(0, step.at) + step.inserted + base.slice(step.at + step.removed.length);
  }
  function reversed(step) {
    return { at: step.at, removed: step.inserted, inserted: step.removed, caret: step.caretBefore, caretBefore: step.caret };
  }
  function historyChars(stack) {
    return stack.reduce((sum, step) => sum + step.removed.length + step.inserted.length, 0);
  }
  function trimHistory() {
    while (undoStack.length > kMostHistoryEntries || (undoStack.length > 1 && historyChars(undoStack) + historyChars(redoStack) > kMostHistoryChars)) {
      undoStack.shift();
    }
  }

  // Every change of the text comes here: typed, drawn, opened or set.
  function change(newText, kind, caret) {
    if (newText.length > longestText) {
      setNote(`The text is longer than ${mostMazes} mazes of ${longestText / mostMazes / 1024} KB can be; the change is not taken.`);
      showText();
      return false;
    }
    if (newText === text) {
      showText(caret);
      return true;
    }
    const step = Object.assign(difference(text, newText), { caretBefore: lastCaret, caret: caret });
    const now = Date.now();
    const top = undoStack[undoStack.length - 1];
    const joins = kind === 'type' && lastChange.kind === 'type' && top && now - lastChange.at < kTypingMergeMs &&
      !step.inserted.includes('\n') && !top.inserted.includes('\n') && top.inserted.length + top.removed.length < kLongestTyping;
    if (joins) {
      // A word typed is one change: the keys join into one, up to a line.
      const older = applied(text, reversed(top));
      undoStack[undoStack.length - 1] = Object.assign(difference(older, newText), { caretBefore: top.caretBefore, caret: caret });
    } else {
      undoStack.push(step);
    }
    lastChange = { kind: kind, at: now };
    redoStack = [];
    trimHistory();
    text = newText;
    if (kind !== 'draw') pathInProgress = null;
    showText(caret);
    return true;
  }

  function undo() {
    const step = undoStack.pop();
    if (!step) return false;
    redoStack.push(step);
    text = applied(text, reversed(step));
    lastChange = { kind: 'undo', at: Date.now() };
    pathInProgress = null;
    showText(step.caretBefore);
    return true;
  }
  function redo() {
    const step = redoStack.pop();
    if (!step) return false;
    undoStack.push(step);
    text = applied(text, step);
    lastChange = { kind: 'redo', at: Date.now() };
    pathInProgress = null;
    showText(step.caret);
    return true;
  }

  // The text, its line numbers and the buttons as the work now stands; then
  // kept, and checked again.
  let lastCaret = 0;
  function showText(caret) {
    if (textArea.value !== text) putText();
    if (typeof caret === 'number') {
      const at = Math.min(caret, text.length);
      textArea.setSelectionRange(at, at);
    }
    lastCaret = textArea.selectionStart;
    undoButton.disabled = undoStack.length === 0;
    redoButton.disabled = redoStack.length === 0;
    showLineNumbers();
    keep();
    check();
  }

  // A small change goes into the text as typing does, which the browser
  // lays out again only where it changed; setting the whole value would lay
  // out every line of a long text again.
  // (The browser's typing of a text of many lines is slow itself.)
  const kLongestEdit = 2048;
  const kMostEditLines = 8;
  let puttingText = false;
  function putText() {
    const step = difference(textArea.value, text);
    const small = step.removed.length + step.inserted.length <= kLongestEdit && step.inserted.split('\n').length <= kMostEditLines;
    if (!panel.hidden && small) {
      const focused = document.activeElement;
      textArea.focus({ preventScroll: true });
      textArea.setSelectionRange(step.at, step.at + step.removed.length);
      puttingText = true;
      try {
        if (step.inserted === '') document.execCommand('delete');
        else document.execCommand('insertText', false, step.inserted);
      } finally {
        puttingText = false;
      }
      if (focused && focused !== textArea && focused.focus) focused.focus({ preventScroll: true });
    }
    if (textArea.value !== text) textArea.value = text;
  }

  // The work is kept at every change: a reload or a closed tab loses
  // nothing. Where the browser keeps less than all of the history, the
  // oldest changes go first; the text itself is always kept.
  let keepPending = false;
  function keep() {
    // Written in a task of its own, so that the change shows first.
    if (keepPending) return;
    keepPending = true;
    setTimeout(keepNow, 0);
  }
  function keepNow() {
    if (!keepPending) return;
    keepPending = false;
    let kept = undoStack.length;
    for (;;) {
      try {
        localStorage.setItem(kStorageKey, JSON.stringify({
          text: text, caret: lastCaret, undo: undoStack.slice(undoStack.length - kept), redo: kept === undoStack.length ? redoStack : [],
        }));
        return;
      } catch {
        if (kept === 0) {
          setNote('The browser keeps no more: save the maze as a file to be sure of it.');
          return;
        }
        kept = Math.floor(kept / 2);
      }
    }
  }
  window.addEventListener('pagehide', keepNow);
  document.addEventListener('visibilitychange', keepNow);
  function restore() {
    let kept = null;
    try {
      kept = JSON.parse(localStorage.getItem(kStorageKey));
    } catch {
      kept = null;
    }
    const isStep = (step) => step && Number.isInteger(step.at) && typeof step.removed === 'string' && typeof step.inserted === 'string';
    if (kept && typeof kept.text === 'string') {
      text = kept.text;
      undoStack = Array.isArray(kept.undo) ? kept.undo.filter(isStep) : [];
      redoStack = Array.isArray(kept.redo) ? kept.redo.filter(isStep) : [];
      lastCaret = Number.isInteger(kept.caret) ? kept.caret : 0;
    } else {
      text = kNewMaze;
    }
  }

  // Line numbers beside the text, a fault's number marked and its words
  // shown when the pointer rests on it. Only the numbers in sight are
  // written, so that a long text costs no more than a short one.
  let faults = [];
  let lineCount = 1;
  const gutterNumbers = element('div', { className: 'editor-gutter-numbers' });
  gutter.append(gutterNumbers);
  function showLineNumbers() {
    lineCount = 1;
    for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) ++lineCount;
    showNumbersInSight();
  }
  function showNumbersInSight() {
    const faultAt = new Map();
    for (const fault of faults) if (!faultAt.has(fault.line)) faultAt.set(fault.line, fault.message);
    const first = Math.floor(textArea.scrollTop / kLineHeight);
    const last = Math.min(lineCount, first + Math.ceil(textArea.clientHeight / kLineHeight) + 1);
    const parts = [];
    for (let line = first + 1; line <= last; ++line) {
      const message = faultAt.get(line);
      parts.push(message === undefined ? `${line}` : `<span class="fault" data-line="${line}" title="${escaped(message)}">${line}</span>`);
    }
    const html = parts.join('\n');
    if (gutterNumbers.innerHTML !== html) gutterNumbers.innerHTML = html;
    gutterNumbers.style.transform = `translateY(${first * kLineHeight - textArea.scrollTop}px)`;
  }
  function escaped(words) {
    return words.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
  }
  textArea.addEventListener('scroll', showNumbersInSight);
  new ResizeObserver(showNumbersInSight).observe(textArea);

  // The caret's line, counted from 1.
  function lineAt(offset) {
    let line = 1;
    for (let at = text.indexOf('\n'); at >= 0 && at < offset; at = text.indexOf('\n', at + 1)) ++line;
    return line;
  }
  function lineStart(line) {
    let at = 0;
    for (let n = 1; n < line && at >= 0; ++n) {
      at = text.indexOf('\n', at);
      if (at >= 0) ++at;
    }
    return at < 0 ? text.length : at;
  }
  function selectLine(line) {
    const start = lineStart(line);
    const end = text.indexOf('\n', start);
    textArea.focus();
    textArea.setSelectionRange(start, end < 0 ? text.length : end);
    textArea.scrollTop = Math.max(0, (line - 3) * kLineHeight);
  }

  // The worker checks one text at a time; a text typed meanwhile waits, and
  // only the newest is checked next.
  let worker = null;
  let busy = false;
  let waitingCheck = false;
  let answer = null;  // the last answer: {text, shown, result, ms}
  const resultWaiters = [];
  function startWorker() {
    worker = new Worker('workshop.js');
    worker.addEventListener('message', (event) => {
      const message = event.data;
      if (message.kind === 'catalogue') {
        offerCatalogue(message.mazes);
        return;
      }
      if (message.kind !== 'checked') return;
      busy = false;
      answer = message;
      showAnswer();
      if (waitingCheck) check();
    });
    worker.addEventListener('error', (event) => {
      event.preventDefault();
      const why = event.message || 'the workshop did not load';
      setNote(`The maze check could not run: ${why}.`);
      // The text it stopped on is not sent again; the next change is, to a new worker.
      if (busy) failed = { text: sentText, why: why };
      busy = false;
      worker.terminate();
      worker = null;
      if (++workerStarts <= kMostWorkerStarts) startWorker();
      check();
    });
    worker.postMessage({ kind: 'catalogue' });
  }
  const kMostWorkerStarts = 3;
  let workerStarts = 0;
  let sentText = null;
  let failed = null;
  function settleFailed() {
    if (!failed || failed.text !== text) return false;
    const told = { ok: false, errors: [{ line: 0, message: `the check could not run: ${failed.why}` }], steps: null, turns: null, mazes: [] };
    for (const waiter of resultWaiters.splice(0)) waiter(told);
    return true;
  }
  function shownMaze() {
    if (!answer) return 0;
    const line = lineAt(textArea.selectionStart);
    const mazes = answer.result.mazes;
    for (let i = 0; i < mazes.length; ++i) if (line <= mazes[i].last) return i;
    return mazes.length - 1;
  }
  function check() {
    if (settleFailed() || !worker) return;
    if (busy) {
      waitingCheck = true;
      return;
    }
    const shown = shownMaze();
    if (answer && answer.text === text && answer.shown === shown) {
      settle();
      return;
    }
    waitingCheck = false;
    busy = true;
    sentText = text;
    worker.postMessage({ kind: 'check', text: text, shown: shown, sent: performance.now() });
  }
  function settle() {
    if (!answer || answer.text !== text || answer.shown !== shownMaze()) return;
    for (const waiter of resultWaiters.splice(0)) waiter(summary());
  }
  function summary() {
    const mazes = answer.result.mazes;
    const shown = mazes[answer.result.shown] || mazes[0];
    const errors = [];
    for (const maze of mazes) for (const fault of maze.faults) errors.push({ line: fault.line, message: fault.message });
    return {
      ok: mazes.every((maze) => maze.ok), errors: errors, steps: shown.ok ? shown.steps : null,
      turns: shown.ok ? shown.turns : null,
      mazes: mazes.map((maze) => ({ name: maze.name, ok: maze.ok, steps: maze.steps, turns: maze.turns, first: maze.first, last: maze.last })),
      // How long the worker took over it, and the page from the change to the answer.
      checkMs: answer.checkMs, answerMs: answer.answerMs,
    };
  }

  // The answer on the page: the picture, the marks, the verdict, the faults.
  function showAnswer() {
    answer.answerMs = performance.now() - answer.sent;
    const result = answer.result;
    const colours = [];
    for (let i = 0; i < 4; ++i) colours.push([answer.palette[3 * i], answer.palette[3 * i + 1], answer.palette[3 * i + 2]]);
    const image = pictureContext.createImageData(kWidth, kHeight);
    for (let i = 0; i < kWidth * kHeight; ++i) {
      const rgb = colours[answer.picture[i]] || [0, 0, 0];
      image.data[4 * i] = rgb[0];
      image.data[4 * i + 1] = rgb[1];
      image.data[4 * i + 2] = rgb[2];
      image.data[4 * i + 3] = 255;
    }
    pictureContext.putImageData(image, 0, 0);
    drawMarks();

    faults = [];
    for (const maze of result.mazes) faults.push(...maze.faults);
    faultList.replaceChildren();
    const several = result.mazes.length > 1;
    for (const maze of result.mazes) {
      const name = maze.name || 'a maze without a name yet';
      if (maze.ok) {
        if (several) faultList.append(element('li', { className: 'proved', textContent: `${name}: ${proofWords(maze)}` }));
        continue;
      }
      for (const fault of maze.faults) {
        const item = element('li', {}, [
          element('a', { href: '#', textContent: fault.line > 0 ? `line ${fault.line}` : 'the file' }),
          `: ${fault.message}`,
        ]);
        item.firstChild.addEventListener('click', (event) => {
          event.preventDefault();
          if (fault.line > 0) selectLine(fault.line);
        });
        faultList.append(item);
      }
      if (maze.untold > 0) faultList.append(element('li', { textContent: `and ${maze.untold} more` }));
    }
    const shown = result.mazes[result.shown];
    verdict.className = `editor-verdict ${shown && shown.ok ? 'ok' : 'refused'}`;
    verdict.textContent = shown && shown.ok
      ? `${shown.name}: ${proofWords(shown)}`
      : `${(shown && shown.name) || 'The maze'} cannot be played yet: ${faults.length === 1 ? 'one fault' : `${faults.length} faults`}.`;
    showNumbersInSight();
    settle();
  }
  function proofWords(maze) {
    return `keeps every rule and can be finished in ${maze.steps} steps with ${maze.turns} ${maze.turns === 1 ? 'turn' : 'turns'}.`;
  }

  // The marks, and what is being drawn, on the layer over the picture.
  let drawing = null;
  function drawMarks() {
    const image = marksContext.createImageData(kWidth, kHeight);
    if (answer) {
      for (let i = 0; i < kWidth * kHeight; ++i) {
        const mark = answer.marks[i];
        if (mark === 0 || (mark === kMarkRoute && !showRoute.checked)) continue;
        image.data.set(kMarkColours[mark], 4 * i);
      }
    }
    marksContext.putImageData(image, 0, 0);
    if (drawing && drawing.end) {
      marksContext.strokeStyle = 'rgba(255, 255, 255, 0.8)';
      marksContext.fillStyle = 'rgba(255, 255, 255, 0.8)';
      const { x: x1, y: y1 } = drawing.start;
      const { x: x2, y: y2 } = drawing.end;
      marksContext.beginPath();
      if (x1 === x2 && y1 === y2) {
        marksContext.fillRect(x1 - 1, y1 - 1, 3, 3);
      } else if (tool.value === 'draw_line') {
        marksContext.moveTo(x1 + 0.5, y1 + 0.5);
        marksContext.lineTo(x2 + 0.5, y2 + 0.5);
        marksContext.stroke();
      } else {
        marksContext.strokeRect(Math.min(x1, x2) + 0.5, Math.min(y1, y2) + 0.5, Math.abs(x2 - x1), Math.abs(y2 - y1));
      }
    }
  }
  showRoute.addEventListener('change', drawMarks);

  // Drawing on the picture: a drag is a line or a box on the grid, a tap a
  // point; taps in a row or a column after it go on as a path from it.
  let pathInProgress = null;  // {line, x, y, text}: the path the last tap drew
  function gridPoint(event) {
    const box = marksLayer.getBoundingClientRect();
    const x = ((event.clientX - box.left) / box.width) * kWidth;
    const y = ((event.clientY - box.top) / box.height) * kHeight;
    const snap = (value, low, high) => Math.min(high, Math.max(low, Math.round(value / kGrid) * kGrid));
    return { x: snap(x, kArea.left, kArea.right), y: snap(y, kArea.top, kArea.bottom) };
  }
  marksLayer.addEventListener('pointerdown', (event) => {
    if (event.button !== 0) return;
    event.preventDefault();
    marksLayer.setPointerCapture(event.pointerId);
    const at = gridPoint(event);
    drawing = { id: event.pointerId, start: at, end: at };
    drawMarks();
  });
  marksLayer.addEventListener('pointermove', (event) => {
    if (!drawing || event.pointerId !== drawing.id) return;
    event.preventDefault();
    const at = gridPoint(event);
    if (at.x === drawing.end.x && at.y === drawing.end.y) return;
    drawing.end = at;
    drawMarks();
  });
  marksLayer.addEventListener('pointerup', (event) => {
    if (!drawing || event.pointerId !== drawing.id) return;
    const stroke = drawing;
    stroke.end = gridPoint(event);
    drawing = null;
    drawn(stroke.start, stroke.end);
    drawMarks();
  });
  marksLayer.addEventListener('pointercancel', () => {
    drawing = null;
    drawMarks();
  });

  // The line after which a drawn operation goes: the last line that holds
  // anything in the maze shown.
  function insertionLine() {
    const lines = text.split('\n');
    let last = lines.length;
    if (answer && answer.text === text) {
      const maze = answer.result.mazes[answer.result.shown];
      if (maze) last = Math.min(maze.last, lines.length);
    }
    while (last > 1 && lines[last - 1].trim() === '') --last;
    return last;
  }
  function insertAfter(line, newLines) {
    const lines = text.split('\n');
    lines.splice(line, 0, ...newLines);
    let joined = lines.join('\n');
    if (!joined.endsWith('\n')) joined += '\n';
    const end = lineStart(line + newLines.length + 1);
    return { text: joined, caret: Math.max(0, Math.min(end, joined.length) - 1) };
  }
  function drawn(start, end) {
    const lines = text.split('\n');
    if (start.x !== end.x || start.y !== end.y) {
      const made = insertAfter(insertionLine(), [`${tool.value} ${start.x} ${start.y} ${end.x} ${end.y} ${kWallColour}`]);
      change(made.text, 'draw', made.caret);
      return;
    }
    const path = pathInProgress;
    if (path && path.text === text && (path.x === end.x || path.y === end.y) && !(path.x === end.x && path.y === end.y)) {
      const dx = end.x - path.x;
      const dy = end.y - path.y;
      const move = dx > 0 ? `r${dx}` : dx < 0 ? `l${-dx}` : dy > 0 ? `d${dy}` : `u${-dy}`;
      lines[path.line - 1] = `${lines[path.line - 1].replace(/\s+$/, '')} ${move}`;
      const newText = lines.join('\n');
      change(newText, 'draw', lineStart(path.line + 1) - 1);
      pathInProgress = { line: path.line, x: end.x, y: end.y, text: newText };
      return;
    }
    const after = insertionLine();
    const made = insertAfter(after, [`plot_point ${end.x} ${end.y}`, 'draw_path c2']);
    change(made.text, 'draw', made.caret);
    pathInProgress = { line: after + 2, x: end.x, y: end.y, text: made.text };
  }

  // Typing. The browser's own undo would not know the drawn changes, so
  // the editor's history answers for both.
  textArea.addEventListener('input', () => {
    if (!puttingText) change(textArea.value, 'type', textArea.selectionStart);
  });
  textArea.addEventListener('beforeinput', (event) => {
    if (event.inputType === 'historyUndo' || event.inputType === 'historyRedo') {
      event.preventDefault();
      if (event.inputType === 'historyUndo') undo();
      else redo();
    }
  });
  panel.addEventListener('keydown', (event) => {
    const key = event.key.toLowerCase();
    if ((event.ctrlKey || event.metaKey) && !event.altKey && (key === 'z' || key === 'y')) {
      event.preventDefault();
      if (key === 'y' || event.shiftKey) redo();
      else undo();
    } else if (event.key === 'Escape') {
      close();
    }
  });
  // The maze shown is the one the caret is in.
  const caretMoved = () => {
    lastCaret = textArea.selectionStart;
    if (answer && shownMaze() !== answer.shown) check();
  };
  textArea.addEventListener('click', caretMoved);
  textArea.addEventListener('keyup', caretMoved);

  // New, Open, Save and the ten.
  fileInput.addEventListener('change', async () => {
    const file = fileInput.files[0];
    fileInput.value = '';
    if (!file) return;
    if (file.size > longestText) {
      setNote(`${file.name} is larger than ${mostMazes} mazes can be.`);
      return;
    }
    const opened = (await file.text()).replace(/^\uFEFF/, '');
    if (change(opened, 'open', 0)) setNote(`${file.name} is open; Undo brings back what was here.`);
  });
  function fileName() {
    const first = answer && answer.text === text && answer.result.mazes[0].name;
    const stem = (first || 'maze').toLowerCase().replace(/[^a-z0-9]+/g, '_').replace(/^_+|_+$/g, '') || 'maze';
    return `${stem}.maze`;
  }
  function save() {
    const link = element('a', { href: URL.createObjectURL(new Blob([text], { type: 'text/plain' })), download: fileName() });
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  }
  let catalogue = [];
  function offerCatalogue(mazes) {
    if (catalogue.length > 0) return;
    catalogue = mazes;
    for (const maze of mazes) starts.append(element('option', { value: maze.letter, textContent: `${maze.letter}: ${maze.name}` }));
  }
  starts.addEventListener('change', () => {
    const maze = catalogue.find((one) => one.letter === starts.value);
    starts.value = '';
    if (maze && change(maze.text, 'open', 0)) setNote(`Maze ${maze.letter}, ${maze.name}, as the game draws it; Undo brings back what was here.`);
  });

  let noteTimer = 0;
  function setNote(words) {
    clearTimeout(noteTimer);
    note.textContent = words;
    noteTimer = setTimeout(() => {
      note.textContent = '';
    }, 8000);
  }

  // Play: the mazes in the game at once, and the editor as it was after.
  async function provedAnswer() {
    const result = await currentResult();
    return result.ok ? answer : null;
  }
  async function play() {
    const proved = await provedAnswer();
    if (!proved) {
      setNote('Only a maze that keeps every rule and can be finished can be played: mend the faults first.');
      return false;
    }
    const files = proved.written.map((written, i) => ({ name: `${proved.result.mazes[i].name}`, text: written }));
    // The game goes on first, so that what the page says is about the mazes.
    close();
    const refusal = await window.trundlepaths.openMazes(files);
    if (refusal) {
      open();
      setNote(`The game refused it: ${refusal}`);
      return false;
    }
    return true;
  }

  // Share: a link that plays the mazes in the game (and, if chosen, the
  // shortest route to maze A's goal as a replay), or one that opens the
  // text in the editor.
  async function gameLink(proof) {
    const proved = await provedAnswer();
    if (!proved) throw new Error('only mazes that keep every rule and can be finished make a game link');
    const address = await links.address('mazes', proved.written.join(''));
    return proof ? `${address}&replay=${await links.pack(proved.result.replay)}` : address;
  }
  function editLink() {
    return links.address('edit', text);
  }
  async function copyLink(edit) {
    let link;
    try {
      link = edit ? await editLink() : await gameLink(withProof.checked);
    } catch (error) {
      setNote(`No link: ${error.message}.`);
      return;
    }
    try {
      await navigator.clipboard.writeText(link);
      setNote(edit ? 'The edit link is copied.' : 'The game link is copied.');
    } catch {
      window.prompt('The link:', link);
    }
  }

  // The text an edit link carries comes into the editor as a change, so
  // that Undo brings back the work that was there.
  async function openCarriedText() {
    const packed = links.carried('edit');
    if (packed === null) return;
    history.replaceState(null, '', window.location.pathname + window.location.search);
    let carried;
    try {
      carried = await links.unpack(packed, (bytes) => (bytes > longestText ? `longer than ${mostMazes} mazes can be` : null));
    } catch (error) {
      open();
      setNote(`The edit link cannot be opened: ${error.message}.`);
      return;
    }
    open();
    if (change(carried, 'open', 0)) setNote('The text of the link is open; Undo brings back what was here.');
  }

  // Showing the panel holds the game (as Pause does); closing it lets the
  // game go on if the panel held it.
  let heldGame = false;
  let keptScroll = 0;
  function isOpen() {
    return !panel.hidden;
  }
  function open() {
    if (!isOpen()) {
      panel.hidden = false;
      document.body.classList.add('editor-open');
      const state = window.trundlepaths.state();
      heldGame = page.started() && !state.paused;
      if (heldGame) document.getElementById('pause').click();
      textArea.focus({ preventScroll: true });
      textArea.setSelectionRange(lastCaret, lastCaret);
      textArea.scrollTop = keptScroll;
      showNumbersInSight();
    }
    check();
  }
  function close() {
    if (!isOpen()) return;
    keptScroll = textArea.scrollTop;
    panel.hidden = true;
    document.body.classList.remove('editor-open');
    if (heldGame && window.trundlepaths.state().paused) document.getElementById('pause').click();
    heldGame = false;
  }

  function currentResult() {
    return new Promise((resolve) => {
      resultWaiters.push(resolve);
      check();
      settle();
    });
  }

  restore();
  textArea.value = text;
  showLineNumbers();
  // The workshop's files wait until the game has shown its first picture;
  // a change made before then is checked as soon as the worker is there.
  page.afterFirstPicture(() => {
    startWorker();
    check();
  });
  showText(lastCaret);
  // The link's text is held to the game's limits. A link the address
  // changed to is the loader's to open (editor_loader.js), as the first key
  // may have come before the editor did.
  if (window.location.hash === Module.editorOpenedWith) page.onReady(openCarriedText);

  window.trundlepaths.editor = {
    open: open,
    close: close,
    isOpen: isOpen,
    setText: (newText) => change(String(newText), 'set', 0),
    getText: () => text,
    result: currentResult,
    undo: undo,
    redo: redo,
    shareLink: (options = {}) => gameLink(Boolean(options.proof)),
    editLink: editLink,
    play: play,
    // Opens the text the address carries as an edit link, if it does.
    openCarried: () => page.onReady(openCarriedText),
    // The marks over the picture: a number a pixel (1 a faulty operation,
    // 2 the point a fault names, 3 the shortest route).
    marks: () => (answer ? Array.from(answer.marks) : null),
  };
})();
