// The page's side of the game, run inside the game's module before it starts:
// - the saved files live in IndexedDB, mounted on /data and loaded before main();
// - every change under /data is written back soon after (debounced), and at once when the page
//   is hidden or left, so a closed tab loses nothing that was saved;
// - sound starts with the first touch, a hidden tab is silent, the browser's back is the game's
//   back key;
// - window.mergeGame holds the hooks that tests and curious players use.
(function () {
  'use strict';
  var DATA = '/data';
  var FLUSH_DELAY_MS = 250;

  // ---- Saves -------------------------------------------------------------------------------
  var saves = {
    mounted: false,
    dirty: false,
    syncing: false,
    timer: null,
    waiters: [],
    failures: 0,
  };

  function finishWaiters() {
    var waiters = saves.waiters;
    saves.waiters = [];
    waiters.forEach(function (resolve) { resolve(); });
  }

  // Writes /data to IndexedDB; a change made while a write runs gets a write of its own after.
  function flushNow() {
    if (saves.timer !== null) {
      clearTimeout(saves.timer);
      saves.timer = null;
    }
    if (!saves.mounted || saves.syncing) return;
    if (!saves.dirty) {
      finishWaiters();
      return;
    }
    saves.dirty = false;
    saves.syncing = true;
    FS.syncfs(false, function (error) {
      saves.syncing = false;
      if (error) {
        saves.failures++;
        saves.dirty = true;
        console.error('The saved files could not be written to the browser storage: ' + error);
        if (saves.failures > 3) finishWaiters();  // keep trying on the next change, do not hang
        return;
      }
      saves.failures = 0;
      if (saves.dirty) flushNow(); else finishWaiters();
    });
  }

  function flushSoon() {
    saves.dirty = true;
    if (saves.timer === null) saves.timer = setTimeout(flushNow, FLUSH_DELAY_MS);
  }

  function underData(path) {
    return typeof path === 'string' && (path === DATA || path.indexOf(DATA + '/') === 0);
  }

  // Every way the game changes a file ends in one of these calls.
  function watchWrites() {
    var rename = FS.rename, unlink = FS.unlink, close = FS.close;
    FS.rename = function (from, to) {
      var result = rename.apply(this, arguments);
      if (underData(to) || underData(from)) flushSoon();
      return result;
    };
    FS.unlink = function (path) {
      var result = unlink.apply(this, arguments);
      if (underData(path)) flushSoon();
      return result;
    };
    FS.close = function (stream) {
      var written = stream && (stream.flags & 3) !== 0 && underData(stream.path);
      var result = close.apply(this, arguments);
      if (written) flushSoon();
      return result;
    };
  }

  function mountSaves() {
    FS.mkdir(DATA);
    FS.mount(IDBFS, {}, DATA);
    addRunDependency('saved-files');
    FS.syncfs(true, function (error) {
      if (error) console.error('The saved files could not be read from the browser storage: ' + error);
      saves.mounted = true;
      watchWrites();
      removeRunDependency('saved-files');
    });
  }

  Module.preRun = [].concat(Module.preRun || [], [mountSaves]);

  // ---- Sound, hidden tabs, back ------------------------------------------------------------
  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext : null;
  }

  // Browsers allow sound only after a gesture; touchend and click count, touchstart does not.
  function resumeSound() {
    var context = audioContext();
    if (context && context.state === 'suspended' && !document.hidden) context.resume();
  }
  ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeSound, true);
  });

  // The game freezes by itself (no animation frames reach a hidden tab; it sees the focus loss);
  // the sound device would play on, so it is suspended here.
  document.addEventListener('visibilitychange', function () {
    var context = audioContext();
    if (document.hidden) {
      if (context && context.state === 'running') context.suspend();
      flushNow();
    } else {
      resumeSound();
    }
  });
  window.addEventListener('pagehide', flushNow);

  // One history entry of our own: the back gesture pops it, the game gets its back key, and
  // the entry is put back for the next one.
  function trapBack() {
    if (!history.state || !history.state.mergeGame) history.pushState({ mergeGame: true }, '');
  }
  window.addEventListener('popstate', function () {
    if (Module._merge_web_back && game.running) {
      Module._merge_web_back();
      trapBack();
    }
  });

  // ---- Safe area ---------------------------------------------------------------------------
  // The notch, rounded corners and home bar: the page reads env(safe-area-inset-*) from a probe
  // element and hands the insets (CSS pixels) to the game, which keeps its interface between
  // them. Read at start and again whenever the page is resized or rotated.
  var safeProbe = null;
  var safeAreaLive = false;  // the game's exports answer only once main() runs
  function reportSafeArea() {
    if (!safeAreaLive || !Module._merge_web_set_safe_area) return;
    if (!safeProbe) {
      safeProbe = document.createElement('div');
      safeProbe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;' +
        'pointer-events:none;padding-top:env(safe-area-inset-top,0px);padding-bottom:env(safe-area-inset-bottom,0px)';
      document.body.appendChild(safeProbe);
    }
    var style = getComputedStyle(safeProbe);
    Module._merge_web_set_safe_area(parseFloat(style.paddingTop) || 0, parseFloat(style.paddingBottom) || 0);
  }
  Module.reportSafeArea = function () {
    safeAreaLive = true;
    reportSafeArea();
  };
  window.addEventListener('resize', reportSafeArea);
  window.addEventListener('orientationchange', function () {
    // Some browsers give the new insets only once the rotation has settled.
    reportSafeArea();
    setTimeout(reportSafeArea, 250);
  });
  if (window.visualViewport) window.visualViewport.addEventListener('resize', reportSafeArea);

  var game = { running: false, firstFrameMs: null, ready: null, resolveReady: null };
  game.ready = new Promise(function (resolve) { game.resolveReady = resolve; });
  Module.onFirstFrame = function () {
    game.running = true;
    game.firstFrameMs = performance.now();
    trapBack();
    game.resolveReady();
    window.dispatchEvent(new Event('merge-game-first-frame'));
  };
  Module.onGameQuit = function () {
    game.running = false;
    flushNow();
    if (Module.onQuitPage) Module.onQuitPage();
  };

  // ---- Hooks -------------------------------------------------------------------------------
  function call(name, args) {
    var fn = Module['_' + name];
    if (!fn) return null;
    return JSON.parse(UTF8ToString(fn.apply(null, args || [])));
  }

  window.mergeGame = {
    // The state dump, as the script runner's `dump` writes it (null before the game runs).
    dump: function () { return call('merge_web_dump'); },
    // The CSS-pixel centre {x, y} of board cell (x, y) in the page, or null.
    cellToScreen: function (x, y) {
      var at = call('merge_web_cell_to_screen', [x, y]);
      if (!at) return null;
      var box = Module.canvas.getBoundingClientRect();
      return { x: box.left + at[0], y: box.top + at[1] };
    },
    // The CSS-pixel centre {x, y} of the top-most active object of that name ("buttonPlay",
    // "LevelSelectPanel/button_continue"), or null.
    objectToScreen: function (name) {
      if (typeof name !== 'string' || !Module._merge_web_object_to_screen) return null;
      var at = JSON.parse(UTF8ToString(Module.ccall('merge_web_object_to_screen', 'number', ['string'], [name])));
      if (!at) return null;
      var box = Module.canvas.getBoundingClientRect();
      return { x: box.left + at[0], y: box.top + at[1] };
    },
    // The text of a file of the data folder, or null.
    file: function (name) {
      if (typeof name !== 'string' || !/^[A-Za-z0-9_.-]+$/.test(name) || name === '.' || name === '..') return null;
      try {
        return FS.readFile(DATA + '/' + name, { encoding: 'utf8' });
      } catch (e) {
        return null;
      }
    },
    // Writes every changed file to IndexedDB now; resolves when it is there.
    flush: function () {
      return new Promise(function (resolve) {
        saves.waiters.push(resolve);
        flushNow();
      });
    },
    // Frames run and their CPU time ({frames, meanMs, maxMs}); reset starts a new count.
    frameStats: function () { return call('merge_web_frame_stats'); },
    resetFrameStats: function () { if (Module._merge_web_reset_frame_stats) Module._merge_web_reset_frame_stats(); },
    // The layout the game uses: {screen: [w, h], safeTop, safeBottom} in the canvas's pixels and
    // {canvas: [w, h]} in the interface's units; null before the game runs.
    layout: function () { return call('merge_web_layout'); },
    // Bytes of the game's WebAssembly memory.
    memory: function () { return HEAP8.length; },
    // Resolves once the first frame is drawn; firstFrameMs is that moment (performance.now()).
    ready: game.ready,
    get firstFrameMs() { return game.firstFrameMs; },
    get running() { return game.running; },
  };
})();
