// Mazes of one's own on the page. "Open mazes" takes 1 to 10 maze files; the
// game checks and proves every one before it plays them, in place of the
// ten, and the page's address then carries them (#maze=...&maze=..., each
// the maze as its file is written, in base64url) so that the address is a
// link that plays them. A page opened with such a link plays its mazes.
(function () {
  const kMostMazes = 10;
  const status = document.getElementById('status');
  // Beside the page's other buttons, before its status line.
  const bar = (status && status.parentNode) || document.body;

  const button = document.createElement('button');
  button.id = 'open-mazes';
  button.tabIndex = -1;
  button.textContent = 'Open mazes';
  button.title = 'Play maze files of your own in place of the ten';
  const input = document.createElement('input');
  input.id = 'maze-files';
  input.type = 'file';
  input.multiple = true;
  input.accept = '.maze,.txt,text/plain';
  input.hidden = true;
  bar.insertBefore(button, status && status.parentNode === bar ? status : null);
  bar.insertBefore(input, button.nextSibling);
  // Buttons never keep the keyboard: Space and Enter belong to the game.
  button.addEventListener('mouseup', () => button.blur());
  button.addEventListener('click', () => input.click());

  function withText(text, use) {
    const length = lengthBytesUTF8(text);
    const copy = _malloc(length + 1);
    stringToUTF8(text, copy, length + 1);
    try {
      return use(copy, length);
    } finally {
      _free(copy);
    }
  }

  function toBase64url(text) {
    let binary = '';
    for (const byte of new TextEncoder().encode(text)) binary += String.fromCharCode(byte);
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64url(word) {
    const binary = atob(word.replace(/-/g, '+').replace(/_/g, '/'));
    return new TextDecoder('utf-8', { fatal: true }).decode(Uint8Array.from(binary, (c) => c.charCodeAt(0)));
  }

  function openMazeLink() {
    const words = [];
    for (let i = 0; ; ++i) {
      const text = UTF8ToString(Module._tp_web_maze_text(i));
      if (!text) break;
      words.push('maze=' + toBase64url(text));
    }
    return '#' + words.join('&');
  }

  // Checks every file ({name, text}) and plays them all, or none. Returns
  // the line that refuses the first bad one, or null.
  function openMazes(files) {
    if (files.length < 1 || files.length > kMostMazes) return `a game has 1 to ${kMostMazes} mazes, not ${files.length}`;
    Module._tp_web_begin_mazes();
    for (const file of files) {
      const refusal = withText(file.name, (name) =>
        withText(file.text, (text, length) => Module._tp_web_add_maze(name, text, length)));
      if (refusal) return UTF8ToString(refusal);
    }
    Module._tp_web_play_mazes();
    history.replaceState(null, '', openMazeLink());
    Module.page.restarted(
      `Mazes of your own: ${UTF8ToString(Module._tp_web_maze_titles())}. The page's address is a link that plays them.`);
    return null;
  }

  input.addEventListener('change', async () => {
    const files = [];
    for (const file of input.files) files.push({ name: file.name, text: await file.text() });
    input.value = '';
    if (files.length === 0) return;
    const refusal = openMazes(files);
    if (refusal) Module.page.setStatus(`Not mazes the game can play: ${refusal}`);
  });

  // The mazes of the page's address, before the first game starts.
  function mazesOfTheAddress() {
    const words = new URLSearchParams(location.hash.slice(1)).getAll('maze');
    if (words.length === 0) return;
    const files = [];
    for (let i = 0; i < words.length; ++i) {
      const name = `the link's maze ${i + 1}`;
      try {
        files.push({ name: name, text: fromBase64url(words[i]) });
      } catch (error) {
        Module.page.setStatus(`Not mazes the game can play: ${name} is not a maze written into a link`);
        return;
      }
    }
    const refusal = openMazes(files);
    if (refusal) Module.page.setStatus(`Not mazes the game can play: ${refusal}`);
  }
  const initialised = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = () => {
    if (initialised) initialised();
    mazesOfTheAddress();
  };

  window.trundlepaths.openMazes = openMazes;
  window.trundlepaths.status = () => (status ? status.textContent : '');
})();
