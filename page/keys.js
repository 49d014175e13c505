// The player's own keys on the page: a Keys panel in the help gives each of
// the game's keys other keys, named as a replay names them ("w", "space",
// "f1"), several to one, kept in the browser's storage. The rule is the
// window's (platform/ways/key_map.h, through web_key_map.cpp), and so are
// the names of the actions (the settings' key_up and the rest) and what is
// refused: an unknown name, or a key another action has.
(function () {
  'use strict';

  const page = Module.page;
  const kStored = 'trundlepaths.keys';

  function kept() {
    try {
      return JSON.parse(window.localStorage.getItem(kStored) || '{}') || {};
    } catch {
      return {};
    }
  }
  function keep(keys) {
    try {
      window.localStorage.setItem(kStored, JSON.stringify(keys));
    } catch {
      // not kept, but still used in this page
    }
  }
  // The reason the program refuses these keys for action `i`, or null.
  function give(i, names) {
    const refusal = withText(names, (copy) => Module._tp_web_give_keys(i, copy));
    return refusal ? UTF8ToString(refusal) : null;
  }

  const help = document.getElementById('help');
  const panel = document.createElement('section');
  panel.id = 'keys-panel';
  const heading = document.createElement('h2');
  heading.textContent = 'Your own keys';
  const note = document.createElement('p');
  note.textContent = 'Other keys for the game\'s keys, as a replay names them (w, space, f1), several with blanks between.';
  const said = document.createElement('p');
  said.id = 'keys-said';
  said.setAttribute('role', 'status');
  panel.append(heading, note);
  help.appendChild(panel);

  let built = false;
  function build() {
    const stored = kept();
    const list = document.createElement('dl');
    for (let i = 0; ; ++i) {
      const action = Module._tp_web_key_action(i);
      if (!action) break;
      const name = UTF8ToString(action);
      const label = document.createElement('dt');
      const field = document.createElement('input');
      field.id = `keys-${name}`;
      field.type = 'text';
      field.autocomplete = 'off';
      field.spellcheck = false;
      field.dataset.action = name;
      label.appendChild(Object.assign(document.createElement('label'), { htmlFor: field.id, textContent: name }));
      const value = document.createElement('dd');
      value.appendChild(field);
      list.append(label, value);
      if (stored[name] && give(i, stored[name]) === null) field.value = stored[name];
      field.addEventListener('change', () => {
        const refusal = give(i, field.value);
        if (refusal) {
          said.textContent = `${name}: ${refusal}; the keys stay as they were.`;
          field.setAttribute('aria-invalid', 'true');
          return;
        }
        field.removeAttribute('aria-invalid');
        const keys = kept();
        keys[name] = field.value.trim();
        keep(keys);
        said.textContent = field.value.trim() ? `${name}: ${field.value.trim()}.` : `${name}: the game's own key only.`;
      });
    }
    panel.append(list, said);
    built = true;
  }
  page.onSleep(() => {
    if (!built) build();
  });
})();
