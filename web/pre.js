// The page's side of the game, run inside the game's module before it starts:
// - the saved files live in IndexedDB, mounted on /data and loaded before main();
// - every change under /data is written back soon after (debounced), and at once when the page
//   is hidden or left; the small files are also copied into localStorage as they change, so a
//   tab closed before IndexedDB has them loses nothing; with no IndexedDB the game still runs;
// - sound starts with the first touch, a hidden tab is silent, the browser's back is the game's
//   back key;
// - window.mergeGame holds the hooks that tests and curious players use.
(function () {
  'use strict';
  var DATA = '/data';
  var FLUSH_DELAY_MS = 250;

  // ---- Saves -------------------------------------------------------------------------------
  // Two stores keep the data folder. IndexedDB holds all of it, written back soon after a change;
  // its writes are asynchronous and die with a page closed in the middle of one. So every small
  // file is also mirrored into localStorage the moment the game hands it over (a synchronous
  // write the page cannot outlive), with a generation number. The IndexedDB copy records the
  // generation it holds (.mirror-gen); at start the newer of the two wins.
  var saves = {
    mounted: false,     // IndexedDB is there and answered the first read
    dirty: false,
    syncing: false,
    timer: null,
    waiters: [],
    failures: 0,
    gen: 0,             // generation of the folder's newest change
    internal: false,    // our own writes of the folder (restore, generation) are not changes
    persistAsked: false,
  };
  var MIRROR = 'merge-game/';
  var MIRROR_FILE_CAP = 256 * 1024;
  var GEN_FILE = '.mirror-gen';

  // The page's own notes to the player, over the game for a few seconds.
  function notice(text) {
    var box = document.getElementById('notice');
    if (!box) return;
    box.textContent = text;
    box.classList.add('shown');
    setTimeout(function () { box.classList.remove('shown'); }, 7000);
  }
  var storageNoticeShown = false;
  function noStorage(why) {
    console.error('The browser storage cannot keep the saved files (' + why + '); the game runs without it');
    if (storageNoticeShown) return;
    storageNoticeShown = true;
    notice('This browser is not keeping saved games (a private window, or storage is blocked): ' +
      'your progress lasts until the tab is closed.');
  }

  function localStore() {
    try {
      var store = window.localStorage;
      var probe = MIRROR + 'probe';
      store.setItem(probe, '1');
      store.removeItem(probe);
      return store;
    } catch (e) {
      return null;
    }
  }
  var mirror = localStore();

  function mirrored(name) {
    return name !== GEN_FILE && name.indexOf('.tmp-') < 0 && !/\.jsonl$/.test(name);
  }
  function fileNames() {
    try {
      return FS.readdir(DATA).filter(function (n) { return n !== '.' && n !== '..'; });
    } catch (e) {
      return [];
    }
  }
  function mirrorList(key) {
    try {
      var list = JSON.parse(mirror.getItem(MIRROR + key) || '[]');
      return Array.isArray(list) ? list : [];
    } catch (e) {
      return [];
    }
  }
  // Copies one file (or its removal) into the mirror, then the generation: a page killed between
  // the two leaves the older generation, and IndexedDB's copy wins.
  function mirrorFile(name) {
    if (!mirror || !mirrored(name)) return;
    var others = function (n) { return n !== name; };
    var index = mirrorList('index').filter(others);
    var removed = mirrorList('removed').filter(others);
    try {
      var text = null, gone = false;
      try {
        if (FS.stat(DATA + '/' + name).size <= MIRROR_FILE_CAP) text = FS.readFile(DATA + '/' + name, { encoding: 'utf8' });
      } catch (e) {
        gone = true;
      }
      if (text === null) {
        mirror.removeItem(MIRROR + 'file/' + name);  // removed, or too large for the copy
        if (gone) removed.push(name);
      } else {
        mirror.setItem(MIRROR + 'file/' + name, text);
        index.push(name);
      }
      mirror.setItem(MIRROR + 'index', JSON.stringify(index));
      mirror.setItem(MIRROR + 'removed', JSON.stringify(removed));
      mirror.setItem(MIRROR + 'gen', String(saves.gen));
    } catch (e) {
      console.warn('The quick copy of ' + name + ' could not be kept: ' + e);
    }
  }
  function mirrorAll() {
    if (!mirror) return;
    fileNames().forEach(mirrorFile);
  }

  function writeInternal(name, text) {
    saves.internal = true;
    try {
      FS.writeFile(DATA + '/' + name, text);
    } finally {
      saves.internal = false;
    }
  }
  function readGen(text) {
    var n = parseInt(text, 10);
    return isFinite(n) && n > 0 ? n : 0;
  }
  // At start: the mirror's files replace IndexedDB's when the mirror is newer (the page was closed
  // before IndexedDB had the last change).
  function restoreNewer() {
    var stored = 0;
    try { stored = readGen(FS.readFile(DATA + '/' + GEN_FILE, { encoding: 'utf8' })); } catch (e) { /* none */ }
    var quick = mirror ? readGen(mirror.getItem(MIRROR + 'gen')) : 0;
    saves.gen = Math.max(stored, quick);
    if (quick <= stored) return;
    var index = mirrorList('index');
    saves.internal = true;
    try {
      mirrorList('removed').forEach(function (name) {
        if (mirrored(name) && fileNames().indexOf(name) >= 0) FS.unlink(DATA + '/' + name);
      });
      index.forEach(function (name) {
        if (!mirrored(name) || name.indexOf('/') >= 0) return;
        var text = mirror.getItem(MIRROR + 'file/' + name);
        if (text !== null) FS.writeFile(DATA + '/' + name, text);
      });
    } finally {
      saves.internal = false;
    }
    console.log('The saved files were taken from the quick copy (generation ' + quick + ', storage had ' + stored + ')');
    saves.dirty = true;  // and written back to IndexedDB
  }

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
    if (!saves.mounted) {
      finishWaiters();
      return;
    }
    if (saves.syncing) return;
    if (!saves.dirty) {
      finishWaiters();
      return;
    }
    saves.dirty = false;
    saves.syncing = true;
    writeInternal(GEN_FILE, String(saves.gen));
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

  // The browser may clear a site's storage when space runs low; a player who finished a game
  // has something to keep, so the page asks once to keep it for good.
  function askToPersist(name) {
    if (saves.persistAsked || name !== 'profile_save.json') return;
    if (!navigator.storage || !navigator.storage.persist) return;
    try {
      var profile = JSON.parse(FS.readFile(DATA + '/' + name, { encoding: 'utf8' }));
      if (!(profile.gamesPlayed >= 1)) return;
    } catch (e) {
      return;
    }
    saves.persistAsked = true;
    navigator.storage.persist().then(function (granted) {
      console.log('Persistent storage ' + (granted ? 'granted' : 'not granted'));
    }, function () {});
  }

  function changed(path) {
    if (saves.internal) return;
    saves.gen++;
    var name = path.slice(DATA.length + 1);
    if (name.indexOf('/') < 0) {
      mirrorFile(name);
      askToPersist(name);
    }
    saves.dirty = true;
    if (saves.timer === null) saves.timer = setTimeout(flushNow, FLUSH_DELAY_MS);
  }

  function underData(path) {
    return typeof path === 'string' && path.indexOf(DATA + '/') === 0;
  }

  // Every way the game changes a file ends in one of these calls.
  function watchWrites() {
    var rename = FS.rename, unlink = FS.unlink, close = FS.close;
    FS.rename = function (from, to) {
      var result = rename.apply(this, arguments);
      if (underData(from)) changed(from);
      if (underData(to)) changed(to);
      return result;
    };
    FS.unlink = function (path) {
      var result = unlink.apply(this, arguments);
      if (underData(path)) changed(path);
      return result;
    };
    FS.close = function (stream) {
      var written = stream && (stream.flags & 3) !== 0 && underData(stream.path);
      var result = close.apply(this, arguments);
      if (written) changed(stream.path);
      return result;
    };
  }

  function indexedDbThere() {
    try {
      return typeof indexedDB !== 'undefined' && indexedDB !== null && typeof indexedDB.open === 'function';
    } catch (e) {
      return false;  // some browsers throw on the mere look in a blocked context
    }
  }

  // Asks IndexedDB for a small database of its own first: a browser without it, or one that
  // refuses or never answers (private windows, blocked storage), gets a folder in memory instead
  // of a store whose first failure would stop the game.
  var PROBE_TIMEOUT_MS = 4000;
  function probeIndexedDb(done) {
    var finished = false;
    var timer = null;
    function finish(why) {
      if (finished) return;
      finished = true;
      if (timer !== null) clearTimeout(timer);
      done(why);
    }
    if (!indexedDbThere()) return finish('no IndexedDB');
    timer = setTimeout(function () { finish('IndexedDB did not answer'); }, PROBE_TIMEOUT_MS);
    try {
      var request = indexedDB.open('merge-game-probe', 1);
      request.onsuccess = function () {
        try { request.result.close(); } catch (e) { /* closed already */ }
        finish(null);
      };
      request.onerror = function (event) {
        if (event && event.preventDefault) event.preventDefault();
        finish('IndexedDB refused: ' + (request.error || 'unknown error'));
      };
    } catch (e) {
      finish('IndexedDB refused: ' + e);
    }
  }

  function mountSaves() {
    FS.mkdir(DATA);
    addRunDependency('saved-files');
    probeIndexedDb(function (problem) {
      if (problem) {
        // The game runs on a folder in memory, kept only by the quick copy (if any).
        FS.mount(MEMFS, {}, DATA);
        noStorage(problem);
        restoreNewer();
        saves.dirty = false;
        watchWrites();
        removeRunDependency('saved-files');
        return;
      }
      FS.mount(IDBFS, {}, DATA);
      var started = false;
      function start(error) {
        if (started) return;
        started = true;
        if (error) noStorage('IndexedDB could not be read: ' + error); else saves.mounted = true;
        restoreNewer();
        watchWrites();
        removeRunDependency('saved-files');
        if (saves.dirty) flushNow();
      }
      // A read that never calls back must not hold the game: it starts without the store.
      setTimeout(function () { start('no answer'); }, PROBE_TIMEOUT_MS * 2);
      try {
        FS.syncfs(true, start);
      } catch (e) {
        start(e);
      }
    });
  }

  // ---- Live services ------------------------------------------------------------------------
  // The operator's addresses and signing key come from the game's own resource (liveOps.json).
  // A page of the operator's may override them before the game's script runs, as the desktop's
  // environment variables do: window.mergeLiveOps = { remoteConfigUrl, remoteConfigPublicKey,
  // analyticsUrl } (an empty text turns one off). Nothing in the address bar does: a link someone
  // sends must not choose where the prices come from or where the player's events go.
  var LIVE_OPS = {
    remoteConfigUrl: 'MERGE_REMOTE_CONFIG_URL',
    remoteConfigPublicKey: 'MERGE_REMOTE_CONFIG_KEY',
    analyticsUrl: 'MERGE_ANALYTICS_URL',
  };
  function liveOpsOverrides() {
    var given = window.mergeLiveOps;
    if (!given || typeof given !== 'object') return;
    Object.keys(LIVE_OPS).forEach(function (key) {
      if (typeof given[key] === 'string') ENV[LIVE_OPS[key]] = given[key];
    });
  }

  Module.preRun = [].concat(Module.preRun || [], [mountSaves, liveOpsOverrides]);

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
      if (saves.gen > 0) mirrorAll();
      flushNow();
    } else {
      resumeSound();
    }
  });
  window.addEventListener('pagehide', function () {
    // The events not yet acknowledged leave in a beacon (the store's answer is never seen, so
    // the next launch sends them again: see docs/operating.md).
    if (game.running && Module._merge_web_page_hide) Module._merge_web_page_hide();
    if (saves.gen > 0) mirrorAll();
    flushNow();
  });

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
  function readInsets() {
    if (!safeProbe) {
      safeProbe = document.createElement('div');
      safeProbe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;' +
        'pointer-events:none;padding-top:env(safe-area-inset-top,0px);padding-bottom:env(safe-area-inset-bottom,0px);' +
        'padding-left:env(safe-area-inset-left,0px);padding-right:env(safe-area-inset-right,0px)';
      document.body.appendChild(safeProbe);
    }
    var style = getComputedStyle(safeProbe);
    return {
      top: parseFloat(style.paddingTop) || 0, bottom: parseFloat(style.paddingBottom) || 0,
      left: parseFloat(style.paddingLeft) || 0, right: parseFloat(style.paddingRight) || 0,
    };
  }
  function reportSafeArea() {
    if (!safeAreaLive || !Module._merge_web_set_safe_area) return;
    // A phone on its side has its notch on the left or the right: all four sides count.
    var insets = readInsets();
    Module._merge_web_set_safe_area(insets.top, insets.bottom, insets.left, insets.right);
  }
  // The browser's "reduce motion" wish: the game then plays without shakes and bursts, as with
  // its own switch on. Read at start and whenever it changes.
  var motionQuery = window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : null;
  function reportMotion() {
    if (!safeAreaLive || !Module._merge_web_set_reduced_motion) return;
    Module._merge_web_set_reduced_motion(motionQuery && motionQuery.matches ? 1 : 0);
  }
  if (motionQuery) {
    if (motionQuery.addEventListener) motionQuery.addEventListener('change', reportMotion);
    else if (motionQuery.addListener) motionQuery.addListener(reportMotion);
  }
  Module.reportSafeArea = function () {
    safeAreaLive = true;
    reportSafeArea();
    reportMotion();
  };
  window.addEventListener('resize', reportSafeArea);
  window.addEventListener('orientationchange', function () {
    // Some browsers give the new insets only once the rotation has settled.
    reportSafeArea();
    setTimeout(reportSafeArea, 250);
  });
  if (window.visualViewport) window.visualViewport.addEventListener('resize', reportSafeArea);

  // ---- A phone on its side ------------------------------------------------------------------
  // The game is laid out for a portrait screen; a landscape window too short for the board's
  // cells and the buttons to stay 44 CSS pixels (a phone on its side) shows a hint to turn the
  // phone instead, and the game sees a loss of focus until it is turned back. Tablets and
  // desktop windows, tall enough, play in landscape as they are. The interface is 1920 canvas
  // pixels high in landscape and its smallest targets are 120 canvas pixels, so on a touch screen
  // the band between the top and bottom insets must be 704 CSS pixels high for them to stay 44
  // CSS pixels; with a mouse (a desktop browser's window) the board's cells only need to stay
  // big enough to aim at, as before.
  var SHORTEST_LANDSCAPE_TOUCH_CSS = 704;
  var SHORTEST_LANDSCAPE_MOUSE_CSS = 540;
  var coarsePointer = window.matchMedia ? window.matchMedia('(pointer: coarse)') : null;
  var covered = false;
  var game = null;
  function checkTurned() {
    var insets = readInsets();
    var band = window.innerHeight - insets.top - insets.bottom;
    var shortest = coarsePointer && coarsePointer.matches ? SHORTEST_LANDSCAPE_TOUCH_CSS : SHORTEST_LANDSCAPE_MOUSE_CSS;
    var turned = window.innerWidth > window.innerHeight && band < shortest;
    var hint = document.getElementById('turn');
    if (hint) hint.classList.toggle('shown', turned);
    if (turned === covered || !game.running || !Module._merge_web_set_covered) return;
    covered = turned;
    Module._merge_web_set_covered(turned ? 1 : 0);
  }
  window.addEventListener('resize', checkTurned);
  window.addEventListener('orientationchange', function () {
    checkTurned();
    setTimeout(checkTurned, 250);
  });

  game = { running: false, firstFrameMs: null, readyMs: null, ready: Module.readyPromise || null, resolveReady: Module.resolveReady || null };
  if (!game.ready) game.ready = new Promise(function (resolve) { game.resolveReady = resolve; });
  // `ready` means the first screen takes touches: the start-up loading view (drawn from the first
  // frame on) has gone and no ad screen is up, as the dump tells.
  function takesTouches() {
    var state = call('merge_web_dump');
    return !!state && !!state.loading && !state.loading.startup && !state.loading.ad &&
      !(state.adScreen && state.adScreen.visible);
  }
  function watchReady() {
    if (takesTouches()) {
      game.readyMs = performance.now();
      game.resolveReady();
      return;
    }
    setTimeout(watchReady, 50);
  }
  Module.onFirstFrame = function () {
    game.running = true;
    game.firstFrameMs = performance.now();
    trapBack();
    window.dispatchEvent(new Event('merge-game-first-frame'));
    checkTurned();
    watchReady();
  };
  Module.onGameQuit = function () {
    game.running = false;
    flushNow();
    if (Module.onQuitPage) Module.onQuitPage();
  };

  // ---- Hooks -------------------------------------------------------------------------------
  // Before the game's first frame its exports may exist without a runtime to answer them.
  function call(name, args) {
    var fn = Module['_' + name];
    if (!fn || !game.running) return null;
    return JSON.parse(UTF8ToString(fn.apply(null, args || [])));
  }

  window.mergeGame = {
    // The state dump, as the script runner's `dump` writes it (null before the game runs).
    dump: function () { return call('merge_web_dump'); },
    // The CSS-pixel centre {x, y} of board cell (x, y) in the page, or null.
    cellToScreen: function (x, y) {
      // A cell of the 6 x 8 board, or nothing.
      if (!Number.isInteger(x) || !Number.isInteger(y) || x < 0 || x >= 6 || y < 0 || y >= 8) return null;
      var at = call('merge_web_cell_to_screen', [x, y]);
      if (!at) return null;
      var box = Module.canvas.getBoundingClientRect();
      return { x: box.left + at[0], y: box.top + at[1] };
    },
    // The CSS-pixel centre {x, y} of the top-most active object of that name ("buttonPlay",
    // "LevelSelectPanel/button_continue"), or null.
    objectToScreen: function (name) {
      if (typeof name !== 'string' || !Module._merge_web_object_to_screen || !game.running) return null;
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
    resetFrameStats: function () { if (Module._merge_web_reset_frame_stats && game.running) Module._merge_web_reset_frame_stats(); },
    // The layout the game uses: {screen: [w, h], safeTop, safeBottom, safeLeft, safeRight} in the canvas's pixels and
    // {canvas: [w, h]} in the interface's units; null before the game runs.
    layout: function () { return call('merge_web_layout'); },
    // Whether the game plays without shakes and bursts (its switch or the browser's
    // prefers-reduced-motion), or null before it runs.
    reducedMotion: function () {
      if (!Module._merge_web_reduced_motion || !game.running) return null;
      var value = Module._merge_web_reduced_motion();
      return value < 0 ? null : value === 1;
    },
    // Bytes of the game's WebAssembly memory.
    memory: function () { return typeof HEAP8 === 'undefined' ? 0 : HEAP8.length; },
    // Resolves once the first screen takes touches; firstFrameMs is the first frame's moment.
    ready: game.ready,
    get firstFrameMs() { return game.firstFrameMs; },
    // When `ready` resolved (performance.now()): the first screen took touches from then on.
    get readyMs() { return game.readyMs; },
    get running() { return game.running; },
  };
})();
