// The page around the game (inlined into index.html with BRIMHOLT_BUILD, the table of the
// version's files):
// - one tab at a time: the game runs only in the tab that holds the site's Web Lock; a second
//   tab offers to play there instead, and the first then stops and says so;
// - the download: the program and the menu's assets first, each village's background and
//   music when the village select screen or the village needs them; every file checked by
//   its size and SHA-256, a failure said in one line with a retry button;
// - the service worker that keeps the version for offline play, registered once the game runs;
// - the canvas fitted to the window at 16:9 with its backing store capped, fullscreen (and
//   landscape where the browser allows), the rotate hint in portrait, audio resumed at the
//   first touch or key, the browser's back gesture kept inside the game while a village is open.
var Module = {};
(function () {
  'use strict';
  var BUILD = BRIMHOLT_BUILD;
  var LOCK = 'brimholt-game';
  var CHANNEL = 'brimholt-tabs';
  var STEAL = 'brimholt-play-here';  // sessionStorage: this tab takes the game at its next start
  var CACHE = 'brimholt-' + BUILD.version;
  var MAX_STORE_SCALE = 1.5;   // the backing store is at most the 1280 x 720 canvas times this
  var STOP_WAIT_MS = 3000;     // how long a tab that takes the game waits for the other to stop
  var DOWNLOAD_SHARE = 0.85;   // of the loading line's percent; the start-up pictures the rest
  var params = new URLSearchParams(location.search);

  // ---- the player's language ------------------------------------------------------------
  var TEXTS = {
    en: {
      loading: 'Loading', village: 'Loading the village', percent: function (p) { return p + ' %'; },
      failed: 'The download failed. Check the connection and try again.',
      cut: 'The download was cut off. Try again.',
      damaged: 'A downloaded file is damaged. Try again.',
      retry: 'Try again', notStarted: 'The game could not start (the browser console says why).',
      otherTab: 'Brimholt is open in another tab.', playHere: 'Play here',
      movedAway: 'Brimholt is now playing in another tab.',
      rotate: 'Turn your phone sideways to play.', fullscreen: 'Fullscreen',
    },
    tr: {
      loading: 'Yükleniyor', village: 'Kasaba yükleniyor', percent: function (p) { return '%' + p; },
      failed: 'İndirme olmadı. Bağlantıyı denetleyip yeniden deneyin.',
      cut: 'İndirme yarıda kesildi. Yeniden deneyin.',
      damaged: 'İndirilen bir dosya bozuk. Yeniden deneyin.',
      retry: 'Yeniden dene', notStarted: 'Oyun başlayamadı (nedeni tarayıcının konsolunda).',
      otherTab: 'Brimholt başka bir sekmede açık.', playHere: 'Burada oyna',
      movedAway: 'Brimholt artık başka bir sekmede oynanıyor.',
      rotate: 'Oynamak için telefonu yan çevirin.', fullscreen: 'Tam ekran',
    },
  };
  var lang = params.get('lang');
  if (lang === null || !/^[a-z]{2}$/.test(lang)) lang = (navigator.language || 'en').slice(0, 2).toLowerCase();
  var T = TEXTS[lang] || TEXTS.en;
  document.documentElement.lang = TEXTS[lang] ? lang : 'en';

  var $ = function (id) { return document.getElementById(id); };
  var stage = $('stage'), canvas = $('canvas');
  $('rotate-text').textContent = T.rotate;
  $('fullscreen').title = T.fullscreen;
  $('fullscreen').setAttribute('aria-label', T.fullscreen);

  // ---- the loading line ---------------------------------------------------------------------
  // One line over the canvas: the start-up's progress, a village's while the player waits for
  // it, or what failed with a retry button.
  var line = {
    show: function (text, over) {
      $('loading').hidden = false;
      $('loading').classList.toggle('over', !!over);
      $('progress').textContent = text;
      $('retry').hidden = true;
    },
    progress: function (what, share, over) {
      line.show(what + ' ' + T.percent(Math.min(100, Math.floor(100 * share))), over);
    },
    fault: function (kind, retry, over) {
      line.show(T[kind] || T.failed, over);
      $('retry').textContent = T.retry;
      $('retry').hidden = false;
      $('retry').onclick = function () { $('retry').hidden = true; retry(); };
    },
    hide: function () { $('loading').hidden = true; },
  };
  line.show(T.loading);

  // ---- downloads --------------------------------------------------------------------------
  // A file of the table, read whole; `progress(bytes)` as it comes. Rejects with a Fault:
  // 'failed' (no answer, or not 200), 'cut' (fewer bytes than the table says) or 'damaged'
  // (more bytes, or another SHA-256).
  function Fault(kind, why) {
    this.kind = kind;
    this.message = why;
  }
  function download(entry, progress) {
    return new Promise(function (done, fail) {
      var x = new XMLHttpRequest(), answered = false;
      x.open('GET', entry.url);
      x.responseType = 'arraybuffer';
      // An error once the answer has begun is a download cut off; before it, no answer.
      x.onreadystatechange = function () { if (x.readyState >= 2 && x.status) answered = true; };
      x.onprogress = function (e) { progress(e.loaded); };
      x.onerror = function () {
        fail(answered ? new Fault('cut', 'the connection broke off') : new Fault('failed', 'no answer'));
      };
      x.onload = function () {
        if (x.status !== 200) return fail(new Fault('failed', x.status + ' ' + x.statusText));
        var buf = x.response, n = buf ? buf.byteLength : 0;
        if (n !== entry.size) return fail(new Fault(n < entry.size ? 'cut' : 'damaged', n + ' bytes of ' + entry.size));
        progress(n);
        done(buf);
      };
      x.send();
    }).then(function (buf) {
      if (!(window.crypto && crypto.subtle)) return buf;  // not a secure context: the size only
      return crypto.subtle.digest('SHA-256', buf).then(function (d) {
        var hex = Array.prototype.map.call(new Uint8Array(d), function (b) { return (b + 256).toString(16).slice(1); }).join('');
        if (hex !== entry.sha256) throw new Fault('damaged', 'SHA-256 ' + hex);
        keep(entry, buf);
        return buf;
      });
    }).catch(function (e) {
      if (!(e instanceof Fault)) e = new Fault('failed', e.message);
      console.warn('page: ' + entry.url + ': ' + e.kind + ' (' + e.message + ')');
      throw e;
    });
  }
  // A checked file goes into this version's cache at once, so the service worker's install
  // has it without a second download and it plays offline.
  function keep(entry, buffer) {
    if (!window.caches) return;
    caches.open(CACHE).then(function (c) {
      return c.match(entry.url).then(function (had) {
        if (!had) return c.put(entry.url, new Response(buffer, { headers: { 'Content-Length': String(entry.size) } }));
      });
    }).catch(function () {});
  }
  // Several files at once, with one share for the progress; rejects with the first Fault.
  function downloadAll(entries, progress) {
    var total = 0, got = entries.map(function () { return 0; });
    entries.forEach(function (e) { total += e.size; });
    return Promise.all(entries.map(function (e, i) {
      return download(e, function (n) {
        got[i] = n;
        progress(got.reduce(function (a, b) { return a + b; }, 0) / total);
      });
    }));
  }

  // ---- the villages' files ----------------------------------------------------------------
  // Fetched one village at a time: the one the player waits for first, then those the
  // village select screen asked for. The game asks brimholtVillageHere(n) before it enters.
  var villages = { here: {}, buffers: {}, queue: [], busy: 0, share: 0, wanted: 0, fault: null };
  function villageFiles(n) { return BUILD.villages[String(n)] || []; }
  function putVillage(n, buffers) {
    villageFiles(n).forEach(function (e, i) { FS.writeFile(e.path, new Uint8Array(buffers[i])); });
    villages.here[n] = true;
  }
  function villageArrived(n, buffers) {
    if (Module.brimholtRuntime) putVillage(n, buffers); else villages.buffers[n] = buffers;
  }
  function pumpVillages() {
    if (villages.busy || halted) return;
    var n = villages.wanted && !villages.here[villages.wanted] && !villages.fault ? villages.wanted : 0;
    while (!n && villages.queue.length) {
      var q = villages.queue.shift();
      if (!villages.here[q]) n = q;
    }
    if (!n) return;
    villages.busy = n;
    villages.share = 0;
    var failed = false;
    downloadAll(villageFiles(n), function (share) {
      villages.share = share;
      if (villages.wanted === n && !failed) line.progress(T.village, share, true);
    }).then(function (buffers) {
      villages.busy = 0;
      villageArrived(n, buffers);
      if (villages.wanted === n) line.hide();
      pumpVillages();
    }, function (fault) {
      failed = true;
      villages.busy = 0;
      if (villages.wanted === n) {
        villages.fault = fault;
        line.fault(fault.kind, function () { villages.fault = null; wantVillage(n); }, true);
      }
      pumpVillages();
    });
  }
  function wantVillage(n) {
    villages.wanted = n;
    if (!n || villages.here[n]) {
      villages.fault = null;
      if (Module.brimholtRunning) line.hide();
      return;
    }
    line.progress(T.village, villages.busy === n ? villages.share : 0, true);
    pumpVillages();
  }
  Module.brimholtVillageHere = function (n) { return villages.here[n] ? 1 : 0; };
  Module.brimholtVillageWanted = wantVillage;
  Module.brimholtVillagesSoon = function (list) {
    list.forEach(function (n) { if (!villages.here[n] && villages.queue.indexOf(n) < 0) villages.queue.push(n); });
    pumpVillages();
  };

  // ---- start-up -------------------------------------------------------------------------
  // The program's three files (and, under a script, every village's: a script's clock must
  // not wait for a fetch, so its timing is headless timing) are downloaded, then the
  // program runs from them.
  var halted = false;
  var scripted = params.has('script') && params.get('villages') !== 'later';
  function loadGame() {
    var p = BUILD.program, entries = [p.js, p.wasm, p.data], names = [];
    if (scripted) {
      Object.keys(BUILD.villages).forEach(function (n) {
        villageFiles(n).forEach(function (e) { entries.push(e); names.push(n); });
      });
    }
    var failed = false;  // the other files' progress no longer shows once one has failed
    line.progress(T.loading, 0);
    downloadAll(entries, function (share) {
      if (!failed) line.progress(T.loading, DOWNLOAD_SHARE * share);
    }).then(function (b) {
      for (var i = 3; i < b.length; i += 2) villageArrived(Number(names[i - 3]), [b[i], b[i + 1]]);
      if (!halted) runProgram(b[0], b[1], b[2]);
    }, function (fault) {
      failed = true;
      line.fault(fault.kind, loadGame);
    });
  }
  function runProgram(js, wasm, data) {
    Module.wasmBinary = wasm;
    Module.getPreloadedPackage = function () { var d = data; data = null; return d; };
    Module.locateFile = function (path) {
      if (/\.wasm$/.test(path)) return BUILD.program.wasm.url;
      if (/\.data$/.test(path)) return BUILD.program.data.url;
      return path;
    };
    Module.onRuntimeInitialized = function () {
      Module.brimholtRuntime = true;
      Object.keys(villages.buffers).forEach(function (n) { putVillage(Number(n), villages.buffers[n]); });
      villages.buffers = {};
    };
    var s = document.createElement('script');
    s.text = new TextDecoder().decode(js);
    document.body.appendChild(s);
  }

  // The program's progress lines ("... (3/60)") become the loading line's last share.
  Module.setStatus = function (text) {
    if (Module.brimholtRunning || halted) return;
    var m = /\(([0-9]+)\/([0-9]+)\)/.exec(text || '');
    if (m && Number(m[2]) > 0) line.progress(T.loading, DOWNLOAD_SHARE + (1 - DOWNLOAD_SHARE) * m[1] / m[2]);
  };
  // The game calls these: once its start-up is done, and when it ends (a script's end, or a
  // start-up that failed, the reason being on the console).
  Module.brimholtStarted = function () {
    Module.brimholtRunning = true;
    line.hide();
    registerWorker();
  };
  Module.brimholtStopped = function (status) {
    if (Module.brimholtRunning || status === 0) return;
    line.show(T.notStarted);
  };

  // ---- persistent storage ----------------------------------------------------------------
  // Asked for at the first write of the progress (a browser may evict storage it was not
  // asked to keep). Module.brimholtPersisted: the browser's answer.
  Module.brimholtFirstWrite = function () {
    if (!(navigator.storage && navigator.storage.persist)) return;
    navigator.storage.persist().then(function (yes) {
      Module.brimholtPersisted = yes;
      if (!yes) console.warn('page: the browser keeps the progress only as long as it has room (no persistent storage)');
    }, function () { Module.brimholtPersisted = false; });
  };

  // ---- one tab at a time ------------------------------------------------------------------
  // The game's documents are written by one tab only: the one holding the lock. A tab that
  // finds it held offers to play here; taking it (steal) stops the other tab, which stores
  // what it was writing and says it has stopped before this one reads the progress.
  var channel = window.BroadcastChannel ? new BroadcastChannel(CHANNEL) : null;
  function notice(text, button, action) {
    $('notice').hidden = false;
    $('notice-text').textContent = text;
    $('notice-button').textContent = button;
    $('notice-button').onclick = action;
  }
  function stopHere() {
    if (halted) return;
    halted = true;
    if (Module.pauseMainLoop) Module.pauseMainLoop();
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.suspend) ctx.suspend();
    line.hide();
    notice(T.movedAway, T.playHere, function () {
      sessionStorage.setItem(STEAL, '1');
      location.reload();
    });
    var stored = Module.brimholtWritesDone ? Module.brimholtWritesDone() : Promise.resolve();
    stored.then(function () { if (channel) channel.postMessage('stopped'); });
  }
  function holdTheGame(steal, then) {
    if (!(navigator.locks && navigator.locks.request)) {
      console.warn('page: this browser (or an address that is not secure) has no Web Locks: two tabs would both write');
      then();
      return;
    }
    navigator.locks.request(LOCK, steal ? { steal: true } : { ifAvailable: true }, function (lock) {
      if (!lock) {
        notice(T.otherTab, T.playHere, function () { $('notice').hidden = true; holdTheGame(true, then); });
        return;
      }
      $('notice').hidden = true;
      if (!steal) then();
      else otherTabStopped().then(then);
      return new Promise(function () {});  // held while this tab plays
    }).catch(function (e) {
      if (e && e.name === 'AbortError') stopHere();
      else console.warn('page: the tab lock: ' + e);
    });
  }
  function otherTabStopped() {
    return new Promise(function (done) {
      if (!channel) return done();
      var timer = setTimeout(done, STOP_WAIT_MS);
      channel.onmessage = function (m) {
        if (m.data === 'stopped') { clearTimeout(timer); done(); }
      };
    });
  }

  // ---- the service worker -------------------------------------------------------------------
  // Registered once the game runs, so its first install (which finds this version's files
  // already in the cache) never competes with the start-up. Other versions' caches are
  // dropped by the tab that holds the game: no other tab can be running them.
  function registerWorker() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').then(function (reg) {
      Module.brimholtWorker = reg;
    }, function (e) { console.warn('page: no service worker: ' + e.message); });
    caches.keys().then(function (keys) {
      keys.forEach(function (k) { if (/^brimholt-/.test(k) && k !== CACHE) caches.delete(k); });
    });
  }

  // ---- the canvas ---------------------------------------------------------------------------
  var ASPECT = 16 / 9;
  // The largest 16:9 box inside the window; SDL follows the canvas's CSS size (its window
  // is resizable) and the game letterboxes inside it as in the native window.
  function fit() {
    var w = stage.clientWidth, h = stage.clientHeight;
    if (w / h > ASPECT) w = Math.round(h * ASPECT); else h = Math.round(w / ASPECT);
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
  }
  window.addEventListener('resize', fit);  // before SDL's own listener, which reads the size
  document.addEventListener('fullscreenchange', fit);
  fit();
  // SDL sizes the backing store as the canvas's CSS size times the device pixel ratio. On a
  // phone that is 2.7 times the canvas's pixels for nothing: the ratio SDL reads is capped
  // so the store stays within 1280 x 720 times MAX_STORE_SCALE.
  var realRatio = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio') ||
    Object.getOwnPropertyDescriptor(Object.getPrototypeOf(window), 'devicePixelRatio');
  if (realRatio && realRatio.get) {
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true,
      get: function () {
        var css = parseFloat(canvas.style.width) || canvas.clientWidth || 1280;
        return Math.min(realRatio.get.call(window) || 1, 1280 * MAX_STORE_SCALE / css);
      },
    });
  }

  // Fullscreen is the page's (the stage with its black bars), from the button or F11; the
  // game's own F11 is kept from it, as SDL's fullscreen would resize the canvas itself. A
  // phone is asked to hold landscape while fullscreen (where the browser allows it).
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
      return;
    }
    var ask = stage.requestFullscreen || stage.webkitRequestFullscreen;
    if (!ask) return;
    var p = ask.call(stage, { navigationUI: 'hide' });
    if (p && p.then) {
      p.then(function () {
        if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
      }, function (err) { console.warn('page: no fullscreen: ' + err.message); });
    }
  }
  $('fullscreen').addEventListener('click', function (e) {
    e.preventDefault();
    toggleFullscreen();
    canvas.focus();
  });
  window.addEventListener('keydown', function (e) {
    if (e.key !== 'F11') return;
    e.preventDefault();
    e.stopImmediatePropagation();
    if (!e.repeat) toggleFullscreen();
  }, { capture: true });
  window.addEventListener('keyup', function (e) {
    if (e.key === 'F11') e.stopImmediatePropagation();
  }, { capture: true });

  // Browsers keep audio suspended until a gesture. SDL resumes its audio context on the
  // first click or key; touches count here too.
  function resumeAudio() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended' && !halted) ctx.resume();
  }
  ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, { capture: true });
  });

  // While a village is open the page keeps one history entry of its own on top: the back
  // gesture (or button) pops it, the game gets its back key (the exit panel opens) and the
  // entry is put back. Out of a village the entry is dropped and back leaves as usual.
  var guarded = false, dropping = false;
  window.addEventListener('popstate', function () {
    if (dropping) { dropping = false; return; }
    if (!guarded) return;
    guarded = false;
    if (!halted && Module._brimholt_level_open && Module._brimholt_level_open()) {
      Module._brimholt_back();
      history.pushState({ brimholt: 'level' }, '');
      guarded = true;
    }
  });
  setInterval(function () {
    if (!Module.brimholtRunning || !Module._brimholt_level_open || halted) return;
    var open = Module._brimholt_level_open() !== 0;
    $('fullscreen').classList.toggle('village', open);
    if (open && !guarded) {
      history.pushState({ brimholt: 'level' }, '');
      guarded = true;
    } else if (!open && guarded && history.state && history.state.brimholt === 'level') {
      guarded = false;
      dropping = true;
      history.back();
    }
  }, 250);

  var steal = sessionStorage.getItem(STEAL) === '1';
  sessionStorage.removeItem(STEAL);
  holdTheGame(steal, loadGame);
})();
