// The page around the game: the canvas fitted to the window at 16:9, the fullscreen
// button, the loading line, audio resumed at the first touch or key, and the browser's
// back gesture kept inside the game while a village is open.
var Module = {
  setStatus: function (text) {
    var p = document.getElementById('progress');
    if (p) p.textContent = text ? text.replace(/\(([0-9]+)\/([0-9]+)\)/, function (_, a, b) {
      return Math.round(100 * a / b) + ' %';
    }) : '';
  },
  // The game calls these: once its start-up is done, and when it ends (a script's end, or a
  // start-up that failed, the reason being on the console).
  brimholtStarted: function () {
    var l = document.getElementById('loading');
    if (l) l.remove();
    Module.brimholtRunning = true;
  },
  brimholtStopped: function (status) {
    if (Module.brimholtRunning || status === 0) return;
    Module.setStatus('');
    var p = document.getElementById('progress');
    if (p) p.textContent = 'could not start (the browser console says why)';
  },
};

(function () {
  'use strict';
  var ASPECT = 16 / 9;
  var stage = document.getElementById('stage');
  var canvas = document.getElementById('canvas');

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

  // Fullscreen is the page's (the stage with its black bars), from the button or F11; the
  // game's own F11 is kept from it, as SDL's fullscreen would resize the canvas itself.
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
      return;
    }
    var ask = stage.requestFullscreen || stage.webkitRequestFullscreen;
    if (!ask) return;
    var p = ask.call(stage);
    if (p && p.catch) p.catch(function (err) { console.warn('page: no fullscreen: ' + err.message); });
  }
  document.getElementById('fullscreen').addEventListener('click', function (e) {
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
    if (ctx && ctx.state === 'suspended') ctx.resume();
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
    if (Module._brimholt_level_open && Module._brimholt_level_open()) {
      Module._brimholt_back();
      history.pushState({ brimholt: 'level' }, '');
      guarded = true;
    }
  });
  setInterval(function () {
    if (!Module.brimholtRunning || !Module._brimholt_level_open) return;
    var open = Module._brimholt_level_open() !== 0;
    if (open && !guarded) {
      history.pushState({ brimholt: 'level' }, '');
      guarded = true;
    } else if (!open && guarded && history.state && history.state.brimholt === 'level') {
      guarded = false;
      dropping = true;
      history.back();
    }
  }, 250);
})();
