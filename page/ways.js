// The player's colours and pace on the page: a choice of the maze screens' palettes,
// the window's own (platform/ways/palettes.h, named by the program), kept in
// the browser's storage. The picture keeps its colour numbers; only the
// colours it is shown in change. And the pace of play, kept alike.
(function () {
  'use strict';

  const page = Module.page;
  const kStored = 'trundlepaths.palette';

  function stored(key) {
    try {
      return window.localStorage.getItem(key);
    } catch {
      return null;  // storage refused: the page's defaults
    }
  }
  function store(key, value) {
    try {
      window.localStorage.setItem(key, value);
    } catch {
      // not kept, but still used in this page
    }
  }

  // In the help panel, which has the room: the bar's line stays one line.
  const heading = document.createElement('h2');
  heading.textContent = 'Colours';
  const label = document.createElement('label');
  label.textContent = 'The maze screens in ';
  const choice = document.createElement('select');
  choice.id = 'palette';
  label.appendChild(choice);
  const help = document.getElementById('help');
  help.appendChild(heading);
  help.appendChild(label);

  // The pace of play: the program keeps it within its limits
  // (platform/ways/pace.h); questions, menus and tunes keep theirs.
  const kPaceStored = 'trundlepaths.pace';
  const paceLabel = document.createElement('label');
  paceLabel.textContent = ' The ball at ';
  const pace = document.createElement('select');
  pace.id = 'pace';
  for (const percent of [100, 75, 50, 25]) {
    const option = document.createElement('option');
    option.value = String(percent);
    option.textContent = `${percent} %`;
    pace.appendChild(option);
  }
  pace.value = stored(kPaceStored) || '100';
  if (pace.selectedIndex < 0) pace.value = '100';
  paceLabel.appendChild(pace);
  paceLabel.appendChild(document.createTextNode(' of its pace'));
  const paceLine = document.createElement('p');
  paceLine.appendChild(paceLabel);
  help.appendChild(paceLine);
  pace.addEventListener('change', () => {
    store(kPaceStored, pace.value);
    if (page.started()) Module._tp_web_set_pace(Number(pace.value));
    pace.blur();
    page.setStatus(`The ball at ${pace.value} % of its pace.`);
  });

  let applied = false;
  function apply() {
    if (!page.started()) return;
    const known = withText(choice.value, (name) => Module._tp_web_set_palette(name)) !== 0;
    if (!known) choice.value = 'game';
    applied = true;
  }
  choice.addEventListener('change', () => {
    store(kStored, choice.value);
    apply();
    // The cursor keys and Space are the game's, not the list's.
    choice.blur();
    page.setStatus(`Colours: ${choice.value}.`);
  });

  // The names come from the program, once it runs; the first wait of the
  // game shows the kept choice.
  page.onSleep(() => {
    if (applied) return;
    if (choice.options.length === 0) {
      for (let i = 0; ; ++i) {
        const name = Module._tp_web_palette_name(i);
        if (!name) break;
        const option = document.createElement('option');
        option.value = UTF8ToString(name);
        option.textContent = option.value;
        choice.appendChild(option);
      }
      choice.value = stored(kStored) || 'game';
      if (choice.selectedIndex < 0) choice.value = 'game';
    }
    // The game's own colours are the machine's from its start: showing the
    // whole picture again in them would only hold up its first frame.
    if (choice.value === 'game') applied = true;
    else apply();
    Module._tp_web_set_pace(Number(pace.value));
  });
})();
