// The service worker: this version's files for offline play. Generated per version (the
// table below), so a new version is a new worker; it fills its own cache in the background
// and takes over at the next start of the game, never in the middle of one: a page runs
// from one version's files, all of them.
//
// - install: every file the menu needs (the page, the program, the manifest and icons)
//   into this version's cache, each checked by its size and SHA-256 (most are there
//   already: the page puts what it downloaded into the same cache); the page must be this
//   version's, else the install fails and is tried again at a later start;
// - fetch: the page (a navigation to the site's root or index.html, with any parameters)
//   from this version's cache; any other file from the caches (the names carry their
//   content's hash, so a name found is the right file) when this version's cache holds it,
//   else from the network as if there were no worker (the page
//   keeps each village's files in this version's cache once it has checked them);
// - the caches of other versions are dropped by the page that holds the game (page.js).
'use strict';
var BUILD = {{BUILD}};
var CACHE = 'brimholt-' + BUILD.version;
var PAGE = 'index.html';

function entries() {
  var p = BUILD.program, list = [p.js, p.wasm, p.data, BUILD.manifest];
  Object.keys(BUILD.icons).forEach(function (k) { list.push(BUILD.icons[k]); });
  return list;
}
function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function (b) { return (b + 256).toString(16).slice(1); }).join('');
}
// The response of `entry` when it is whole and its SHA-256 is the table's.
function checked(entry, response) {
  if (!response.ok) return Promise.reject(new Error(entry.url + ': ' + response.status));
  return response.arrayBuffer().then(function (buf) {
    if (buf.byteLength !== entry.size) throw new Error(entry.url + ': ' + buf.byteLength + ' bytes of ' + entry.size);
    return crypto.subtle.digest('SHA-256', buf).then(function (d) {
      if (hex(d) !== entry.sha256) throw new Error(entry.url + ': another SHA-256');
      return new Response(buf, { headers: { 'Content-Type': response.headers.get('Content-Type') || '' } });
    });
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    var files = entries().map(function (e) {
      return cache.match(e.url).then(function (had) {
        if (had) return;
        return fetch(e.url, { cache: 'no-cache' }).then(function (r) { return checked(e, r); })
          .then(function (r) { return cache.put(e.url, r); });
      });
    });
    var page = fetch(PAGE, { cache: 'no-cache' }).then(function (r) {
      if (!r.ok) throw new Error(PAGE + ': ' + r.status);
      return r.clone().text().then(function (text) {
        if (text.indexOf('"version": "' + BUILD.version + '"') < 0) throw new Error(PAGE + ' is another version');
        return cache.put(PAGE, r);
      });
    });
    return Promise.all(files.concat([page]));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(self.clients.claim());
});

// The paths the caches hold, listed again at every start of the page: a fetch
// event must be answered or let go at once, and only what the cache holds is answered here.
// Everything else goes to the network as if there were no worker, so a cut or failed
// download reaches the page as such (a response handed on by a worker can leave the page's
// request waiting for the rest for ever).
var kept = new Set();
function listKept() {
  // Every version's cache: a page of the old version still running after this worker took
  // over finds its own files.
  return caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return /^brimholt-/.test(n); }).map(function (n) {
      return caches.open(n).then(function (c) { return c.keys(); });
    }));
  }).then(function (lists) {
    kept = new Set();
    lists.forEach(function (requests) {
      requests.forEach(function (r) { kept.add(new URL(r.url).pathname); });
    });
  });
}
var listed = listKept();
var own = new Set(entries().map(function (e) { return new URL(e.url, self.registration.scope).pathname; }));

self.addEventListener('fetch', function (event) {
  var req = event.request;
  if (req.method !== 'GET') return;
  var url = new URL(req.url);
  var scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return;
  var path = url.pathname.slice(scope.pathname.length);
  if (req.mode === 'navigate' && (path === '' || path === PAGE)) {
    listed = listKept();
    event.respondWith(listed.then(function () { return caches.open(CACHE); }).then(function (c) {
      return c.match(PAGE);
    }).then(function (hit) { return hit || fetch(req); }));
    return;
  }
  // This version's own files are in its cache from the install on (the install fails
  // otherwise), so they are answered even before the list of kept paths is read: a worker
  // started for this very request (an icon asked for by the browser itself) has it empty.
  if (!kept.has(url.pathname) && !own.has(url.pathname)) return;
  event.respondWith(caches.match(path).then(function (hit) { return hit || fetch(req); }));
});
