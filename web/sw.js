// The site offline: the first visit keeps every file of this build in a cache
// of its own; later visits are answered from it, with or without a network.
// A new build is a new worker: it fills its own cache, takes over when the
// page lets it (before a game starts) and removes the old caches, so that no
// page ever mixes the files of two builds.
'use strict';

const site = {"build": "", "files": {}};  // written in by the build
const cachePrefix = 'wendrix2-';
const cacheName = cachePrefix + site.build;
const scope = self.registration.scope;
// The folder itself is the page.
const pageNames = ['', 'files.json', ...Object.keys(site.files)];

async function fetchForCache(name) {
    const response = await fetch(new Request(scope + name, { cache: 'no-cache' }));
    if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
    return response;
}

async function fillCache() {
    // The server may already hold a newer build: then this one is never installed.
    const listing = await (await fetchForCache('files.json')).clone().json();
    if (listing.build !== site.build) throw new Error('the site changed during the install');
    const cache = await caches.open(cacheName);
    await Promise.all(pageNames.map(async (name) => cache.put(scope + name, await fetchForCache(name))));
}

self.addEventListener('install', (event) => event.waitUntil(fillCache()));

self.addEventListener('activate', (event) => event.waitUntil((async () => {
    for (const name of await caches.keys()) {
        if (name.startsWith(cachePrefix) && name !== cacheName) await caches.delete(name);
    }
    await self.clients.claim();
})()));

self.addEventListener('message', (event) => {
    if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || !request.url.startsWith(scope)) return;
    event.respondWith((async () => {
        const cache = await caches.open(cacheName);
        const url = new URL(request.url);
        url.search = '';
        url.hash = '';
        const key = url.href === scope + 'index.html' ? scope : url.href;
        return (await cache.match(key)) || fetch(request);
    })());
});
