// The calls the game makes into its page (page_calls.h); the page itself is
// in page.js. The two sleeps are the only calls that hand control back to
// the browser until they return.
mergeInto(LibraryManager.library, {
  tp_page_sleep__deps: ['$Asyncify'],
  tp_page_sleep: function (deadlineMs, wakeOnKey) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.sleep(deadlineMs, wakeOnKey !== 0, wakeUp);
    });
  },
  tp_page_take_key: function (out, capacity, repeat) {
    const key = Module.page.takeKey();
    if (key === undefined) return -1;
    const length = Math.min(key.bytes.length, capacity);
    for (let i = 0; i < length; ++i) HEAPU8[out + i] = key.bytes[i];
    HEAP32[repeat >> 2] = key.repeat ? 1 : 0;
    return length;
  },
  tp_page_show: function (pixels, width, height, palette, paletteSize, areas, areaCount) {
    Module.page.show(pixels, width, height, palette, paletteSize, HEAP32.slice(areas >> 2, (areas >> 2) + 4 * areaCount));
  },
  tp_page_sound_rate: function () {
    return Module.page.soundRate();
  },
  tp_page_play: function (samples, count, firstSample, timeline, firstMs) {
    Module.page.play(HEAP16.subarray(samples >> 1, (samples >> 1) + count), firstSample, timeline, firstMs);
  },
  tp_page_tone: function (frequencyHz, startMs, lengthMs) {
    Module.page.tone(frequencyHz, startMs, lengthMs);
  },
  tp_page_dim: function (percent) {
    Module.page.dim(percent);
  },
  tp_page_waiting_for_key: function (waiting) {
    Module.page.waitingForKey = waiting !== 0;
  },
  tp_page_reading: function (kind) {
    Module.page.reading(kind);
  },
  tp_page_game_over: function (reason) {
    Module.page.gameOver(UTF8ToString(reason));
  },
});
