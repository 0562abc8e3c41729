// The offline copy of the game: this build's files are kept in a cache named after the build, so
// the game starts with no network after one visit. A new build (a new sw.js, since its name below
// changes with every build) is fetched in the background when the page is opened online and takes
// over at the next start, once no page of the old one is open; the old cache is dropped then.
'use strict';
const BUILD = '/*BUILD*/dev';
const CACHE = 'merge-game-' + BUILD;
const FILES = ['./', 'index.html', 'merge-game.js', 'merge-game.wasm', 'merge-game.data',
  'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'apple-touch-icon.png'];

self.addEventListener('install', (event) => {
  // Fresh from the network, not from the browser's HTTP cache, so the cache holds one build.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((n) => n.startsWith('merge-game-') && n !== CACHE).map((n) => caches.delete(n)))));
});

// This build's files from its cache; anything else (or a file the cache lost) from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request))));
});
