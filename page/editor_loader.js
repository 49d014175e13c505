// The maze editor's script and style (editor.js, editor.css) are fetched
// once the game has shown its first picture, as nothing of the game needs
// them: on a slow phone's network they would otherwise come before it. The
// bar's and the help's buttons open the editor whenever they are pressed,
// fetching it first if it has not come yet.
(function () {
  'use strict';

  const page = Module.page;

  let fetching = null;
  function fetchEditor() {
    if (!fetching) {
      const style = document.createElement('link');
      style.rel = 'stylesheet';
      style.href = 'editor.css';
      const script = document.createElement('script');
      script.src = 'editor.js';
      const loaded = (element) => new Promise((resolve, reject) => {
        element.addEventListener('load', resolve);
        element.addEventListener('error', () => reject(new Error(`${element.href || element.src} did not load`)));
      });
      // The editor's panel is made only once its style is there.
      fetching = loaded(style).then(() => {
        const made = loaded(script);
        document.body.appendChild(script);
        return made;
      });
      document.head.appendChild(style);
      fetching.catch(() => {
        fetching = null;
        style.remove();
        script.remove();
      });
    }
    return fetching;
  }
  page.afterFirstPicture(() => fetchEditor().catch(() => {}));

  // An edit link the page was opened with opens the editor once it has come
  // (editor.js); one the address changes to is acted on only before the
  // player's first key, as every link is, whether the editor is there or not.
  const links = Module.links;
  Module.editorOpenedWith = window.location.hash;
  links.onAddressChange(() => {
    if (links.carried('edit') === null) return;
    fetchEditor().then(() => window.trundlepaths.editor.openCarried(),
      () => page.setStatus('The maze editor could not be fetched: the network is down?'));
  });

  // Until the editor is there, a press of its buttons opens it once it
  // comes; after, the editor's own handlers take them.
  for (const id of ['editor-button', 'help-editor']) {
    const button = document.getElementById(id);
    if (!button) continue;
    button.addEventListener('click', () => {
      if (window.trundlepaths.editor) return;
      fetchEditor().then(() => window.trundlepaths.editor.open(),
        () => page.setStatus('The maze editor could not be fetched: the network is down?'));
    });
  }
})();
