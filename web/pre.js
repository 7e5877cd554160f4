// Brimholt in the page, run before the game's own code: the command line from the page's
// address, the documents directory in the browser's storage, the console.
//
// Address parameters (all optional): seed=N (whole number), lang=xx (two letters; default
// the browser's language), script=PATH (a driver script on this same site; its @ lines go
// to the console; every village's files are then fetched before the game starts, so the
// script's clock never waits for a fetch, unless villages=later asks for a player's order).
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  'use strict';
  var DOCS = '/docs';
  var SCRIPT = '/script.txt';
  var params = new URLSearchParams(location.search);
  var args = ['--assets', '/assets', '--docs', DOCS];

  var seed = params.get('seed');
  if (seed !== null && /^[0-9]{1,19}$/.test(seed)) args.push('--seed', seed);
  var lang = params.get('lang');
  if (lang === null || !/^[a-z]{2}$/.test(lang))
    lang = ((navigator.language || 'en').slice(0, 2) || 'en').toLowerCase();
  if (/^[a-z]{2}$/.test(lang)) args.push('--lang', lang);

  // A script comes only from this same site, so an address cannot make the page run (or
  // leak) someone else's file.
  var scriptUrl = null;
  var asked = params.get('script');
  if (asked !== null) {
    try {
      var url = new URL(asked, location.href);
      if (url.origin === location.origin) scriptUrl = url.href;
      else console.warn('brimholt: a script must come from this site; ignored ' + asked);
    } catch (e) {
      console.warn('brimholt: not an address: ' + asked);
    }
  }
  if (scriptUrl) args.push('--script', SCRIPT);
  Module.arguments = args;

  // Standard output carries the game's own lines and the driver's @ lines; standard error
  // the subsystem lines ("audio: ..."), which are reports, not page errors.
  Module.print = function (line) { console.log(line); };
  Module.printErr = function (line) { console.warn(line); };
  Module.canvas = document.getElementById('canvas');
  Module.noImageDecoding = true;  // the game decodes its pictures itself
  Module.noAudioDecoding = true;

  // The documents directory is IndexedDB storage, read in before the game starts; the game
  // asks for a write-back after each file it writes. Write-backs never overlap: one asked
  // for while another runs follows it. A tab that has stopped (another tab took the game)
  // writes nothing more; brimholtWritesDone() resolves once the last write-back is stored.
  var syncing = false, again = false, first = true, idle = [];
  function writeBack() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('device: cannot store the documents directory: ' + err);
      Module.brimholtStored = (Module.brimholtStored || 0) + 1;
      if (again) { again = false; writeBack(); return; }
      idle.splice(0).forEach(function (done) { done(); });
    });
  }
  Module.brimholtPersist = function () {
    if (Module.brimholtHalted) return;
    if (first && Module.brimholtFirstWrite) Module.brimholtFirstWrite();
    first = false;
    writeBack();
  };
  Module.brimholtWritesDone = function () {
    Module.brimholtHalted = true;
    return new Promise(function (done) {
      if (!syncing) done(); else idle.push(done);
    });
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(DOCS);
    FS.mount(IDBFS, {}, DOCS);
    addRunDependency('brimholt-docs');
    FS.syncfs(true, function (err) {
      if (err) console.warn('device: cannot read the documents directory: ' + err);
      removeRunDependency('brimholt-docs');
    });
    if (scriptUrl) {
      addRunDependency('brimholt-script');
      fetch(scriptUrl).then(function (r) {
        if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
        return r.text();
      }).then(function (text) {
        FS.writeFile(SCRIPT, text);
      }, function (e) {
        console.warn('brimholt: cannot load the script ' + scriptUrl + ': ' + e.message);
        FS.writeFile(SCRIPT, '');
      }).then(function () { removeRunDependency('brimholt-script'); });
    }
  });
})();
