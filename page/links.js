// Texts carried in the page's own address, after the #: a replay (and
// whatever else the page may hand on as a link). The text is compressed
// with zlib's deflate, whose checksum tells a damaged link from a good one,
// and written in base64url, which an address carries as it is.
Module.links = (function () {
  'use strict';

  const kDamaged = 'the link is damaged';

  function toBase64Url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64Url(packed) {
    if (!/^[A-Za-z0-9_-]*$/.test(packed) || packed.length % 4 === 1) throw new Error(kDamaged);
    const binary = atob(packed.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // The text, compressed, as the part of an address after "name=".
  async function pack(text) {
    const compressed = new Blob([text]).stream().pipeThrough(new CompressionStream('deflate'));
    return toBase64Url(new Uint8Array(await new Response(compressed).arrayBuffer()));
  }

  // The text a pack() made. A link that was cut, changed or never made by
  // the page is refused with an Error saying so; so is a text whose length
  // `refuseLength(bytes)` gives a reason against, and it is not inflated
  // any further once it has.
  async function unpack(packed, refuseLength) {
    const bytes = fromBase64Url(packed);
    const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate')).getReader();
    const parts = [];
    let length = 0;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        length += value.length;
        const tooLong = refuseLength(length);
        if (tooLong) {
          reader.cancel().catch(() => {});
          throw new RangeError(tooLong);
        }
        parts.push(value);
      }
    } catch (error) {
      throw new Error(error instanceof RangeError ? error.message : kDamaged);
    }
    const whole = new Uint8Array(length);
    let at = 0;
    for (const part of parts) {
      whole.set(part, at);
      at += part.length;
    }
    try {
      return new TextDecoder('utf-8', { fatal: true }).decode(whole);
    } catch {
      throw new Error(kDamaged);
    }
  }

  // The page's address carrying `text` as `name`.
  async function address(name, text) {
    const here = new URL(window.location.href);
    here.hash = `${name}=${await pack(text)}`;
    return here.href;
  }

  // What the page's address carries as `name`, still packed, or null. An
  // address may carry several texts, joined by '&' (mazes and the replay
  // that plays them).
  function carried(name) {
    const prefix = `${name}=`;
    for (const item of window.location.hash.slice(1).split('&')) {
      if (item.startsWith(prefix)) return item.slice(prefix.length);
    }
    return null;
  }

  // A changed address is acted on only before the player's first key: after
  // it, a page that opened or framed this one could otherwise put another
  // game in place of the one being played, without a word. Then the status
  // says how to open the link, and the game goes on.
  function onAddressChange(act) {
    window.addEventListener('hashchange', () => {
      if (!Module.page.started() || Module._tp_web_reads() === 0) {
        act();
        return;
      }
      Module.page.setStatus('The address changed to a link; the game goes on. Reload the page to open the link.', true);
    });
  }

  // The keys of replays read off the page's thread, kept here rather than
  // in the game's memory, which never gives back what it once took: the
  // game asks for them one at a time (page_main.cpp) and lets them go.
  const kept = new Map();
  let lastKept = 0;
  Module.keptReplays = {
    read: (replay, i) => kept.get(replay).reads[i],
    key: (replay, i, out, capacity) => {
      const { keyEnds, keyBytes } = kept.get(replay);
      const start = i > 0 ? keyEnds[i - 1] : 0;
      const length = keyEnds[i] - start;
      if (length > capacity) return -1;
      HEAPU8.set(keyBytes.subarray(start, start + length), out);
      return length;
    },
    drop: (replay) => kept.delete(replay),
  };

  // Plays a replay's text, read by the maze workshop's worker (workshop.js)
  // as the game reads one, so that however long it is, neither its text nor
  // its keys grow the game's memory. Resolves to the line that refuses it,
  // or null once it plays; `how` says in the status where it came from.
  let reading = 0;
  function openReplay(text, how) {
    const read = ++reading;
    return new Promise((resolve) => {
      const worker = new Worker('workshop.js');
      worker.addEventListener('message', (event) => {
        const answer = event.data;
        if (answer.kind !== 'replay read') return;
        worker.terminate();
        // A replay opened after this one is the one that plays.
        if (read !== reading) return resolve(null);
        if (answer.refusal) return resolve(answer.refusal);
        const replay = ++lastKept;
        kept.set(replay, answer);
        const refusal = withText(answer.mazes, (mazes) => Module._tp_web_open_kept_replay(replay, answer.reads.length, mazes));
        if (refusal) {
          kept.delete(replay);
          return resolve(UTF8ToString(refusal));
        }
        Module.page.replayOpened(how);
        resolve(null);
      });
      worker.addEventListener('error', (event) => {
        event.preventDefault();
        worker.terminate();
        resolve(`it could not be read: ${event.message || 'the maze workshop did not load'}`);
      });
      worker.postMessage({ kind: 'read replay', text: text });
    });
  }

  // The replay files the player opens too.
  Module.page.readReplaysWith((text) => openReplay(text));

  return {
    pack: pack, unpack: unpack, address: address, carried: carried, onAddressChange: onAddressChange, openReplay: openReplay,
  };
})();

// The replay of the game as a link, and a link opened as a replay.
(function () {
  'use strict';

  const page = Module.page;
  const links = Module.links;

  function replayLink() {
    return links.address('replay', page.recording());
  }

  async function openCarriedReplay() {
    const packed = links.carried('replay');
    // A replay of mazes carried beside it plays once they are open (page_mazes.js).
    if (packed === null || links.carried('mazes') !== null) return;
    // The replay waits for the game to have started, as the button does.
    while (!page.started()) await new Promise((resolve) => setTimeout(resolve, 20));
    let text;
    try {
      text = await links.unpack(packed, (bytes) => {
        const refusal = Module._tp_web_refuse_replay_size(bytes);
        return refusal ? UTF8ToString(refusal) : null;
      });
    } catch (error) {
      page.setStatus(`Not a replay the game can play: ${error.message}`, true);
      return;
    }
    const refusal = await links.openReplay(text, 'the replay of the link');
    if (refusal) page.setStatus(`Not a replay the game can play: ${refusal}`, true);
  }
  openCarriedReplay();
  links.onAddressChange(openCarriedReplay);

  document.getElementById('copy-link').addEventListener('click', async () => {
    const link = await replayLink();
    try {
      await navigator.clipboard.writeText(link);
      page.setStatus('The link is copied: opening it plays this game again.');
    } catch {
      // No clipboard for the page: the address bar shows the link instead.
      window.history.replaceState(null, '', link);
      page.setStatus('The address bar now holds the link that plays this game again.');
    }
  });

  window.trundlepaths.replayLink = replayLink;
  // How much memory the game's program holds: it never gives any back.
  window.trundlepaths.memoryBytes = () => HEAP8.length;
})();
