// Mazes of one's own on the page. "Open mazes" takes 1 to 10 maze files; the
// game checks and proves every one before it plays them, in place of the
// ten, and the page's address then carries them (#mazes=..., the mazes as
// their files are written, one after the other, packed as links.js packs a
// replay), so that the address is a link that plays them. A page opened with
// such a link plays its mazes.
(function () {
  'use strict';

  // The game's own limits, asked of it once it runs.
  const mostMazes = () => Module._tp_web_most_mazes();
  const longestMazeFile = () => Module._tp_web_longest_maze_file();
  const page = Module.page;
  const links = Module.links;

  const button = document.createElement('button');
  button.id = 'open-mazes';
  button.title = 'Play maze files of your own in place of the ten';
  const labels = [{ kind: 'long', text: 'Open mazes' }, { kind: 'short', text: 'Mazes' }];
  for (const label of labels) {
    const span = document.createElement('span');
    span.className = label.kind;
    span.textContent = label.text;
    button.appendChild(span);
  }
  const input = document.createElement('input');
  input.id = 'maze-files';
  input.type = 'file';
  input.multiple = true;
  input.accept = '.maze,.txt,text/plain';
  input.hidden = true;
  // Beside the button that opens a replay, or wherever the buttons are.
  const openReplay = document.getElementById('open');
  const bar = (openReplay && openReplay.parentNode) || document.getElementById('bar') || document.body;
  bar.insertBefore(button, openReplay ? openReplay.nextSibling : null);
  bar.insertBefore(input, button.nextSibling);
  // Buttons never keep the keyboard: Space and Enter belong to the game.
  button.addEventListener('mouseup', () => button.blur());
  button.addEventListener('click', () => input.click());

  // The open mazes as the link carries them: each as its file is written,
  // one a task.
  async function openMazesText() {
    let text = '';
    for (let i = 0; ; ++i) {
      const maze = UTF8ToString(Module._tp_web_maze_text(i));
      if (!maze) return text;
      text += maze;
      await nextTask();
    }
  }

  // The mazes are proved by the maze workshop's worker (workshop.js), the
  // same check as the game's, so that however heavy they are the page plays
  // on meanwhile. The heaviest ten take seconds on a slow phone; a proof
  // that takes longer than this is given up and the mazes refused.
  // (window.trundlepaths.mazeProof lets the tests shorten it.)
  const mazeProof = { budgetMs: 30000 };
  // Each opening supersedes any still being proved or taken: only the last counts.
  let openings = 0;
  let stopProof = () => {};
  const kSuperseded = Symbol('superseded');
  const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

  // The line that refuses the first bad file ({refusal}), or the names a
  // recording gives them all ({names}).
  function proveOffThread(files) {
    stopProof();
    return new Promise((resolve) => {
      const worker = new Worker('workshop.js');
      const seconds = Math.round(mazeProof.budgetMs / 100) / 10;
      const timer = setTimeout(
        () => done({ refusal: `proving them takes longer than the page waits (${seconds} s)` }), mazeProof.budgetMs);
      function done(answer) {
        clearTimeout(timer);
        worker.terminate();
        stopProof = () => {};
        resolve(answer);
      }
      stopProof = () => done(kSuperseded);
      worker.addEventListener('message', (event) => {
        if (event.data.kind === 'proved') done(event.data);
      });
      worker.addEventListener('error', (event) => {
        event.preventDefault();
        done({ refusal: `they could not be checked: ${event.message || 'the maze workshop did not load'}` });
      });
      worker.postMessage({ kind: 'prove', files: files });
    });
  }

  // Checks every file ({name, text}) and plays them all, or none. Resolves
  // to the line that refuses the first bad one, or null once they play.
  // Mazes of a link (`link`) take the place of no game in progress: if the
  // player has begun one while they were proved, the status says so.
  async function openMazes(files, { link = false } = {}) {
    const most = mostMazes();
    if (files.length < 1 || files.length > most) return `a game has 1 to ${most} mazes, not ${files.length}`;
    const opening = ++openings;
    page.setStatus(files.length === 1 ? 'Proving the maze…' : `Proving the ${files.length} mazes…`, true);
    const proved = await proveOffThread(files);
    if (proved === kSuperseded || opening !== openings) return null;
    if (proved.refusal) return proved.refusal;
    if (link && Module._tp_web_reads() > 0) {
      page.setStatus("The link's mazes can be played, but a game is under way: it goes on. Reload the page to play them.", true);
      return null;
    }
    // Read into the game one a task, so that no task holds the page long.
    Module._tp_web_begin_mazes();
    for (const [i, file] of files.entries()) {
      const refusal = withText(file.name, (name) => withText(proved.names[i], (mazeName) =>
        withText(file.text, (text, length) => Module._tp_web_add_proved_maze(name, text, length, mazeName))));
      if (refusal) return UTF8ToString(refusal);
      await nextTask();
      if (opening !== openings) return null;
    }
    Module._tp_web_play_mazes();
    page.restarted(`Mazes of your own: ${UTF8ToString(Module._tp_web_maze_titles())}. ` +
      "The page's address is a link that plays them.");
    links.address('mazes', await openMazesText()).then((address) => history.replaceState(null, '', address));
    return null;
  }

  input.addEventListener('change', async () => {
    const chosen = Array.from(input.files);
    input.value = '';
    if (chosen.length === 0) return;
    // Too many files, or one larger than any maze, are refused before any is read.
    let refusedUnread = chosen.length > mostMazes() ? `a game has 1 to ${mostMazes()} mazes, not ${chosen.length}` : null;
    for (const file of chosen) {
      if (refusedUnread) break;
      const tooLarge = withText(file.name, (name) => Module._tp_web_refuse_maze_size(name, file.size));
      if (tooLarge) refusedUnread = UTF8ToString(tooLarge);
    }
    if (refusedUnread) {
      page.setStatus(`Not mazes the game can play: ${refusedUnread}`, true);
      return;
    }
    const files = [];
    for (const file of chosen) files.push({ name: file.name, text: await file.text() });
    const refusal = await openMazes(files);
    if (refusal) page.setStatus(`Not mazes the game can play: ${refusal}`, true);
  });

  // The mazes of the page's address, each file beginning with its first line.
  async function openCarriedMazes() {
    const packed = links.carried('mazes');
    if (packed === null) return;
    while (!page.started()) await new Promise((resolve) => setTimeout(resolve, 20));
    let text;
    try {
      text = await links.unpack(packed, (bytes) =>
        bytes > mostMazes() * longestMazeFile() ? `more than ${mostMazes()} mazes could hold` : null);
    } catch (error) {
      page.setStatus(`Not mazes the game can play: ${error.message}`, true);
      return;
    }
    const files = text.split(/^(?=trundlepaths maze )/m).map((maze, i) => ({ name: `the link's maze ${i + 1}`, text: maze }));
    const replay = links.carried('replay');
    const opening = openings + 1;
    const refusal = await openMazes(files, { link: true });
    if (refusal) {
      page.setStatus(`Not mazes the game can play: ${refusal}`, true);
      return;
    }
    // The replay the link carries beside its mazes: their proof, played at
    // once, if the mazes are in play now.
    if (replay === null || opening !== openings || Module._tp_web_reads() > 0) return;
    let replayText;
    try {
      replayText = await links.unpack(replay, (bytes) => {
        const tooLong = Module._tp_web_refuse_replay_size(bytes);
        return tooLong ? UTF8ToString(tooLong) : null;
      });
    } catch (error) {
      page.setStatus(`Not a replay the game can play: ${error.message}`, true);
      return;
    }
    const replayRefusal = await links.openReplay(replayText, 'the replay of the link');
    if (replayRefusal) page.setStatus(`Not a replay the game can play: ${replayRefusal}`, true);
  }
  // Settled once the mazes of the address are open or refused (page_resume.js waits for it).
  const carriedMazes = openCarriedMazes();
  links.onAddressChange(openCarriedMazes);

  window.trundlepaths.openMazes = openMazes;
  window.trundlepaths.carriedMazes = carriedMazes;
  window.trundlepaths.mazeProof = mazeProof;
})();
