// A game left unfinished when the page went (a closed tab, a reload, a phone
// that dropped the page in the background) is kept in the browser's storage
// as it goes: its recording and the read it stood at at every key and
// whenever the page is hidden, and the mazes of one's own it is played on
// once, as it begins, under a name of their own (they may weigh megabytes;
// the keys are a few). The next visit asks whether to go on; going on plays
// it again at once and silently to where it stood (page_resume.cpp), then
// the keys are the player's. A game that has ended is forgotten, mazes and
// all, and so is one the player does not go on with. A kept game that no
// longer plays in step here, or whose mazes are not its own, is told and
// forgotten, never half played. A storage that refuses the game is told
// once, and nothing more is tried for that game.
Module.resume = (function () {
  'use strict';

  const kStorage = 'trundlepaths-unfinished';
  const kMazesStorage = 'trundlepaths-unfinished-mazes';
  // The shape of what is kept: 2 keeps the mazes apart, named by the game
  // that keeps them; 1 kept them with the recording, and is read still.
  const kFormat = 2;
  const page = Module.page;

  // The running game is the player's own (a watched replay is not); one of
  // its mazes has been played since the last game ended; it is being played
  // again to where it stood.
  let own = false;
  let underway = false;
  let catchingUp = false;
  let keptLength = -1;
  // The open mazes of one's own as their files, taken once a run.
  let mazes = null;
  // A game kept by a page still open in another tab is not left: that page
  // answers for it, by the name it keeps it under.
  const kAnswerMs = 300;
  const pageName = `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
  // The name the running game's mazes are kept under, and whether the
  // storage holds them as it needs (its own mazes, or none for the ten).
  let games = 0;
  let mazesName = null;
  let mazesInPlace = false;
  // Another page's game is kept now, written there after this one's.
  let takenOver = false;
  // The storage refused the running game: it is not kept, and not tried again.
  let refused = false;
  let toldRefused = false;
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(kStorage) : null;
  if (channel) {
    channel.addEventListener('message', (event) => {
      if (event.data && event.data.ask === pageName) channel.postMessage({ here: pageName });
    });
  }
  // Another page of the game wrote or forgot what is kept: this one's mazes
  // are kept again with its next key.
  window.addEventListener('storage', (event) => {
    if (event.storageArea !== localStorage) return;
    if (event.key === null || event.key === kStorage || event.key === kMazesStorage) mazesInPlace = false;
    if (event.key === null) takenOver = false;
    else if (event.key === kStorage) takenOver = event.newValue !== null;
  });
  function keptByAnOpenPage(game) {
    if (!channel || typeof game.page !== 'string') return Promise.resolve(false);
    return new Promise((resolve) => {
      const timer = setTimeout(() => done(false), kAnswerMs);
      function done(open) {
        clearTimeout(timer);
        channel.removeEventListener('message', heard);
        resolve(open);
      }
      function heard(event) {
        if (event.data && event.data.here === game.page) done(true);
      }
      channel.addEventListener('message', heard);
      channel.postMessage({ ask: game.page });
    });
  }

  function openMazes() {
    if (mazes === null) {
      mazes = [];
      for (let i = 0; ; ++i) {
        const text = UTF8ToString(Module._tp_web_maze_text(i));
        if (!text) break;
        mazes.push(text);
      }
    }
    return mazes;
  }

  function forget() {
    keptLength = -1;
    mazesInPlace = false;
    try {
      localStorage.removeItem(kStorage);
      localStorage.removeItem(kMazesStorage);
    } catch {
      // A browser that keeps nothing has nothing to forget.
    }
  }

  // A storage that is full, or keeps nothing for the page (private
  // browsing, turned off), is told once a visit; the game plays on unkept,
  // and nothing of it stays half-written.
  function refuse(error) {
    refused = true;
    forget();
    if (toldRefused) return;
    toldRefused = true;
    const full = error && (error.name === 'QuotaExceededError' || error.name === 'NS_ERROR_DOM_QUOTA_REACHED');
    page.setStatus(full ? "This game is not kept as it goes: the browser's storage for this page is full."
      : 'This game is not kept as it goes: the browser keeps nothing for this page.', true);
  }

  // The game as it stands, kept. Its mazes go first, once a game: the old
  // game's entries are replaced, never left beside the new one's mazes.
  // When another page's game was kept since, only a key of this one's
  // (`taking`) takes the storage back; the page going does not.
  function keep({ taking = false } = {}) {
    if (catchingUp || !page.started()) return;
    if (!own || !underway || refused) return;
    if (takenOver && !taking) return;
    const recording = page.recording();
    const texts = openMazes();
    try {
      if (!mazesInPlace) {
        localStorage.removeItem(kStorage);
        if (texts.length > 0) {
          localStorage.setItem(kMazesStorage, JSON.stringify({ format: kFormat, name: mazesName, mazes: texts }));
        } else {
          localStorage.removeItem(kMazesStorage);
        }
        mazesInPlace = true;
      }
      localStorage.setItem(kStorage, JSON.stringify({
        format: kFormat, recording: recording, reads: Module._tp_web_reads(),
        mazes: texts.length > 0 ? mazesName : null, page: pageName,
      }));
      keptLength = lengthBytesUTF8(recording);
      takenOver = false;
      toldRefused = false;
    } catch (error) {
      refuse(error);
    }
  }

  // What the storage holds: null for nothing, { damaged } for what cannot
  // be read, or the game with its mazes' texts. A game whose mazes the
  // storage holds for another game, or not at all, comes with none: the
  // game's check then says its mazes are not kept with it.
  function kept() {
    let text;
    try {
      text = localStorage.getItem(kStorage);
    } catch {
      return null;
    }
    if (text === null) return null;
    const texts = (list) => Array.isArray(list) && list.every((maze) => typeof maze === 'string');
    try {
      const game = JSON.parse(text);
      const fine = game && typeof game.recording === 'string' && Number.isSafeInteger(game.reads) && game.reads > 0;
      if (fine && game.format === 1 && texts(game.mazes)) return game;
      if (!fine || game.format !== kFormat) return { damaged: true };
      if (game.mazes === null) return Object.assign(game, { mazes: [] });
      if (typeof game.mazes !== 'string') return { damaged: true };
      const entry = JSON.parse(localStorage.getItem(kMazesStorage));
      if (entry === null || entry.name !== game.mazes) return Object.assign(game, { mazes: [] });
      return entry.format === kFormat && texts(entry.mazes) ? Object.assign(game, { mazes: entry.mazes }) : { damaged: true };
    } catch {
      return { damaged: true };
    }
  }

  // Why the kept game cannot go on here, or null: checked whole, on the
  // page's headless machine, to where it stood.
  function refusal(game) {
    Module._tp_web_unfinished_begin();
    for (let i = 0; i < game.mazes.length; ++i) {
      const refused = withText(`maze ${i + 1}`, (name) =>
        withText(game.mazes[i], (text, length) => Module._tp_web_unfinished_maze(name, text, length)));
      if (refused) return UTF8ToString(refused);
    }
    const refused = withText(game.recording, (text, length) => Module._tp_web_unfinished_check(text, length, game.reads));
    return refused ? UTF8ToString(refused) : null;
  }

  function dropped(why) {
    forget();
    page.setStatus(`The game left unfinished here cannot go on (${why}): it is forgotten.`, true);
  }

  // The question, over the whole page until it is answered: Y or Enter, a
  // click or a touch on Go on goes on; N or Escape, or Start anew, forgets.
  let question = null;
  function ask(game) {
    question = document.createElement('div');
    question.id = 'go-on';
    question.setAttribute('role', 'alertdialog');
    question.setAttribute('aria-modal', 'true');
    question.setAttribute('aria-labelledby', 'go-on-words');
    const box = document.createElement('div');
    const words = document.createElement('p');
    words.id = 'go-on-words';
    words.textContent = 'A game was left unfinished here. Go on where it stood?';
    const yes = document.createElement('button');
    yes.type = 'button';
    yes.dataset.answer = 'yes';
    yes.textContent = 'Go on (Y)';
    const no = document.createElement('button');
    no.type = 'button';
    no.dataset.answer = 'no';
    no.textContent = 'Start anew (N)';
    box.append(words, yes, no);
    question.appendChild(box);
    document.body.appendChild(question);
    yes.addEventListener('click', () => answer(game, true));
    no.addEventListener('click', () => answer(game, false));
    yes.focus();
  }
  function close() {
    if (!question) return;
    question.remove();
    question = null;
  }
  // While the question stands, the keys are its own, never the game's.
  document.addEventListener('keydown', (event) => {
    if (!question) return;
    event.stopPropagation();
    const key = event.key.toLowerCase();
    if (key === 'y' || key === 'n' || key === 'escape') {
      event.preventDefault();
      question.querySelector(`[data-answer="${key === 'y' ? 'yes' : 'no'}"]`).click();
    }
  }, { capture: true });

  async function answer(game, goOn) {
    if (!question) return;
    close();
    if (!goOn) {
      forget();
      page.setStatus('The game left unfinished is forgotten.');
      return;
    }
    if (game.mazes.length > 0) {
      const files = game.mazes.map((text, i) => ({ name: `maze ${i + 1}`, text: text }));
      const refused = await window.trundlepaths.openMazes(files);
      if (refused) {
        dropped(refused);
        return;
      }
    }
    const refused = Module._tp_web_go_on(game.reads);
    if (refused) {
      dropped(UTF8ToString(refused));
      return;
    }
    catchingUp = true;
    page.restarted('Going on where the game was left…');
  }

  // The game has been played again to where it stood. In play it waits,
  // paused, for the player to go on: the ball does not roll off unseen.
  function caughtUp() {
    if (!catchingUp) return;
    catchingUp = false;
    page.remapSound();
    // Told from inside the game's read: the page acts once the game sleeps.
    setTimeout(() => {
      if (own && underway) keep({ taking: true });
      else forget();
      const touch = document.body.classList.contains('touch');
      if (document.body.dataset.reads === 'play') {
        if (!page.pausedByHand()) page.togglePause();
        page.setStatus(`Back where the game was left, paused: ${touch ? 'touch Go on' : 'Alt+P goes on'}.`, true);
      } else {
        page.setStatus('Back where the game was left: the keys are yours.');
      }
    }, 0);
  }

  page.onReading((kind) => {
    if (page.readKinds[kind] !== 'play' || underway) return;
    underway = true;
    keep({ taking: true });
  });
  // Kept at every key the game takes, as the page may be gone before the next.
  page.onSleep(() => {
    if (question && Module._tp_web_reads() > 0) close();
    if (underway && !catchingUp && Module._tp_web_recording_length() !== keptLength) keep({ taking: true });
  });
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) keep();
  });
  window.addEventListener('pagehide', () => keep());

  // The question is asked once the game runs and the mazes of the address
  // are open, unless the address carries a replay to watch (the kept game
  // then stays for a visit without one).
  async function offer() {
    while (!page.started()) await new Promise((resolve) => setTimeout(resolve, 20));
    await window.trundlepaths.carriedMazes;
    if (Module.links.carried('replay') !== null) return;
    const game = kept();
    if (game === null || Module._tp_web_reads() > 0) return;
    if (game.damaged) {
      dropped('what the browser kept of it is damaged');
      return;
    }
    if (await keptByAnOpenPage(game) || Module._tp_web_reads() > 0) return;
    const refused = refusal(game);
    if (refused) {
      dropped(refused);
      return;
    }
    ask(game);
  }
  const offered = offer();

  window.trundlepaths.unfinished = {
    // Settled once the page has asked, or found nothing to ask.
    offered: offered,
    kept: () => {
      try {
        return localStorage.getItem(kStorage);
      } catch {
        return null;
      }
    },
    catchingUp: () => catchingUp,
    asking: () => question !== null,
  };

  return {
    runBegan: (ownRun) => {
      own = ownRun;
      underway = false;
      keptLength = -1;
      mazes = null;
      mazesName = `${pageName}-${++games}`;
      mazesInPlace = false;
      refused = false;
    },
    // The game kept is forgotten, unless it is another page's by now.
    gameEnded: () => {
      underway = false;
      if (!catchingUp && !takenOver) forget();
    },
    caughtUp: caughtUp,
  };
})();
