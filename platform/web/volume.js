// The volume control beside Mute: the player's volume on the window's own
// scale (asked of the program, platform/sound/volume.h), remembered by the
// browser for the next visit, and heard at once, on the sound already on
// its way as well.
(function () {
  'use strict';

  const kStorageKey = 'trundlepaths-volume';
  const page = Module.page;
  const slider = document.getElementById('volume');

  function remembered(fallback) {
    try {
      const kept = Number(localStorage.getItem(kStorageKey));
      return localStorage.getItem(kStorageKey) !== null && Number.isInteger(kept) ? kept : fallback;
    } catch {
      return fallback;  // storage refused, as in a private window of some browsers
    }
  }
  function apply() {
    const volume = Number(slider.value);
    page.setVolumeGain(Module._tp_web_volume_gain(volume));
    slider.setAttribute('aria-valuetext', `${volume}`);
  }

  page.onReady(() => {
    slider.min = '0';
    slider.max = String(Module._tp_web_volume_most());
    slider.value = String(Math.min(Module._tp_web_volume_most(), Math.max(0, remembered(Module._tp_web_volume_default()))));
    apply();
  });
  slider.addEventListener('input', apply);
  slider.addEventListener('change', () => {
    try {
      localStorage.setItem(kStorageKey, slider.value);
    } catch {
      // Not remembered, still heard.
    }
    page.setStatus(`Volume ${slider.value}.`);
  });
  // Moved by the pointer, the control does not keep the keyboard: the
  // cursor keys belong to the game. Reached by Tab, it keeps its arrows
  // until Tab moves on.
  let byKeys = false;
  slider.addEventListener('keydown', () => {
    byKeys = true;
  });
  slider.addEventListener('pointerdown', () => {
    byKeys = false;
  });
  slider.addEventListener('pointerup', () => slider.blur());
  slider.addEventListener('change', () => {
    if (!byKeys) slider.blur();
  });
})();
