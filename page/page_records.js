// The player's records on the page: for every maze and level, and for the
// multi-level game, the best game played here, kept in the browser's
// storage as the replay of that game with its result. The game proves each
// game's end and says when it is a new best (page_records.cpp); this keeps
// them, tells the player in the status line beside the picture, and shows
// them in the Records panel, each with Watch and Copy link.
(function () {
  'use strict';

  const kStorage = 'trundlepaths-records';
  const page = Module.page;
  const links = Module.links;

  // Every record, by its name ("C-E"): its text.
  function all() {
    try {
      const records = JSON.parse(localStorage.getItem(kStorage) || '{}');
      return records && typeof records === 'object' && !Array.isArray(records) ? records : {};
    } catch {
      return {};
    }
  }
  function save(records) {
    try {
      localStorage.setItem(kStorage, JSON.stringify(records));
      return true;
    } catch {
      return false;
    }
  }

  // The panel is the first part of the help's side panel, which the Help
  // button opens: the bar has no room for one more button in a small window.
  const panel = document.createElement('section');
  panel.id = 'records';
  const heading = document.createElement('h2');
  heading.textContent = 'Records';
  const table = document.createElement('table');
  const none = document.createElement('p');
  none.textContent = 'No records yet: every game you play here keeps its best.';
  panel.append(heading, table, none);
  const help = document.getElementById('help');
  if (help) help.insertBefore(panel, help.firstChild);
  else document.body.appendChild(panel);
  const isOpen = () => !help || !help.hidden;
  if (help) new MutationObserver(() => render()).observe(help, { attributes: true, attributeFilter: ['hidden'] });

  // A row's fields, as the game reads the record: the maze, the level, the
  // score, the rating, the game time and the day; null for one it cannot.
  function fields(name, text) {
    const row = withText(name, (nameCopy) =>
      withText(text, (copy, length) => UTF8ToString(Module._tp_web_record_row(nameCopy, copy, length))));
    return row ? row.split('\n') : null;
  }

  function cell(row, text, className) {
    const td = document.createElement('td');
    td.textContent = text;
    if (className) td.className = className;
    row.appendChild(td);
    return td;
  }

  function actionButton(td, text, what, act) {
    const b = document.createElement('button');
    b.textContent = text;
    b.dataset.action = what;
    b.addEventListener('mouseup', () => b.blur());
    b.addEventListener('click', act);
    td.appendChild(b);
  }

  async function copyLink(text) {
    const link = await links.address('replay', text);
    try {
      await navigator.clipboard.writeText(link);
      page.setStatus('The link is copied: opening it plays the record.');
    } catch {
      window.history.replaceState(null, '', link);
      page.setStatus('The address bar now holds the link that plays the record.');
    }
  }

  // The ten by letter, the multi-level game after them, mazes of one's own last.
  function order(first, second) {
    const a = first[0];
    const b = second[0];
    const ownA = /^[0-9a-f]{16}-/.test(a);
    const ownB = /^[0-9a-f]{16}-/.test(b);
    if (ownA !== ownB) return ownA ? 1 : -1;
    return a < b ? -1 : a > b ? 1 : 0;
  }

  function render() {
    if (!isOpen() || !page.started()) return;
    table.textContent = '';
    const entries = Object.entries(all()).filter((entry) => typeof entry[1] === 'string').sort(order);
    const head = document.createElement('tr');
    for (const title of ['maze', 'level', 'score', 'rating', 'game time', 'played', '']) {
      const th = document.createElement('th');
      th.textContent = title;
      head.appendChild(th);
    }
    table.appendChild(head);
    let shown = 0;
    for (const entry of entries) {
      const name = entry[0];
      const text = entry[1];
      const row = fields(name, text);
      if (!row) continue;
      const maze = row[0];
      const level = row[1];
      const score = row[2];
      const rating = row[3];
      const time = row[4];
      const played = row[5];
      const tr = document.createElement('tr');
      tr.dataset.record = name;
      cell(tr, maze);
      cell(tr, level);
      cell(tr, score, 'number');
      cell(tr, rating);
      cell(tr, time, 'number');
      cell(tr, played);
      const actions = cell(tr, '');
      actionButton(actions, 'Watch', 'watch', () => {
        const refusal = page.openReplay(text, `the record of ${maze} at ${level}`);
        if (refusal) page.setStatus(`Not a replay the game can play: ${refusal}`);
      });
      actionButton(actions, 'Copy link', 'copy-link', () => copyLink(text));
      table.appendChild(tr);
      ++shown;
    }
    table.hidden = shown === 0;
    none.hidden = shown !== 0;
  }
  // Another tab of the page kept a record.
  window.addEventListener('storage', (event) => {
    if (event.key === kStorage) render();
  });

  // The game's calls (page_records.cpp). A storage that takes nothing more
  // (private browsing, full) keeps no record, and the player is told.
  let proved = 0;
  Module.records = {
    proved: () => {
      ++proved;
    },
    stored: (name) => {
      const text = all()[name];
      return typeof text === 'string' ? text : null;
    },
    keep: (name, text, words) => {
      const records = all();
      records[name] = text;
      if (save(records)) {
        page.setStatus(`${words.charAt(0).toUpperCase()}${words.slice(1)}.`);
      } else {
        page.setStatus('No record is kept: the browser keeps nothing for this page.');
      }
      render();
    },
  };
  window.trundlepaths.records = all;
  // How many games' ends have been proved, for tests to wait on.
  window.trundlepaths.gamesProved = () => proved;
})();
