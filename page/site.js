// The page as a site: its help panel, and its files kept for playing with
// no network (service_worker.js), one build at a time.
(function () {
  'use strict';

  const page = Module.page;

  const helpButton = document.getElementById('help-button');
  const help = document.getElementById('help');
  // The help opened in play stands the game still, as Pause does, and
  // closing it goes on, unless the player paused or went on meanwhile.
  let pausedForHelp = false;
  helpButton.addEventListener('click', () => {
    help.hidden = !help.hidden;
    document.body.classList.toggle('help-open', !help.hidden);
    helpButton.setAttribute('aria-expanded', String(!help.hidden));
    if (!help.hidden && document.body.dataset.reads === 'play' && !page.pausedByHand()) {
      page.togglePause();
      pausedForHelp = true;
    } else if (help.hidden && pausedForHelp) {
      if (page.pausedByHand()) page.togglePause();
      pausedForHelp = false;
    }
  });
  // F1 opens and closes the help, as on any program; it is the page's, never
  // the game's (the game still has Shift, Ctrl and Alt with F1).
  window.addEventListener('keydown', (event) => {
    if (event.key !== 'F1' || event.shiftKey || event.ctrlKey || event.altKey || event.metaKey) return;
    event.preventDefault();
    if (!event.repeat) helpButton.click();
  }, { capture: true });

  // A page opened from a file, or a browser without service workers, simply
  // plays from the network.
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  // Kept only once the game's first picture is on the screen: the worker
  // fetches every file of the site again, which on a slow phone's network
  // would hold up the game's own.
  page.afterFirstPicture(keepForOffline);
  function keepForOffline() {
    navigator.serviceWorker.register('service_worker.js').then((registration) => {
      // A newer build, once wholly kept, takes over only at a reload of the
      // whole page, and only before the first key: a game is never cut short,
      // nor are the files of two builds ever mixed in one page.
      const offerNewBuild = () => {
        const waiting = registration.waiting;
        if (!waiting || !navigator.serviceWorker.controller) return;
        if (!page.started() || window.trundlepaths.state().reads === 0) {
          navigator.serviceWorker.addEventListener('controllerchange', () => window.location.reload(), { once: true });
          waiting.postMessage('take-over');
        } else {
          page.setStatus('A newer edition of the game is kept: it starts when the page is opened again.');
        }
      };
      offerNewBuild();
      registration.addEventListener('updatefound', () => {
        const installing = registration.installing;
        if (installing) {
          installing.addEventListener('statechange', () => {
            if (installing.state === 'installed') offerNewBuild();
          });
        }
      });
    }).catch(() => {});
  }
})();
