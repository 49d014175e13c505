// The game plays only on a page of its own or of its own site, never inside
// another site's: a page that frames it could cover it, take its keys or
// hand it links. (A policy in the page itself cannot say so; a host's header
// can, and should: see the README.) Run before anything else, this stops the
// page from loading on and says why.
(function () {
  'use strict';

  let foreign = false;
  try {
    foreign = window.top !== window.self && window.top.location.origin !== window.location.origin;
  } catch {
    foreign = true;  // another site's page: its address is not ours to read
  }
  if (!foreign) return;
  window.stop();
  const say = () => {
    document.title = 'TRUNDLEPATHS';
    document.body.textContent = '';
    const line = document.createElement('p');
    line.id = 'framed';
    line.textContent = 'TRUNDLEPATHS plays only on its own page, not inside another site\'s. ';
    const link = document.createElement('a');
    link.href = window.location.href;
    link.target = '_blank';
    link.rel = 'noopener';
    link.textContent = 'Open it on its own.';
    line.appendChild(link);
    document.body.appendChild(line);
  };
  // The page stopped loading in its head: the body is made here.
  if (!document.body) document.documentElement.appendChild(document.createElement('body'));
  say();
})();
