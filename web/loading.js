// The first load: downloads the game's large files with a progress bar,
// checks each against the build's list of files, and says in one sentence
// what went wrong when something did. Also sets up the offline copy.
'use strict';

const loading = (() => {
    const bar = () => document.getElementById('progress');
    const percent = () => document.getElementById('percent');
    // The files the page needs before its play button, in the order they are used.
    const needed = ['libfluidsynth.js', 'wendrix2.js', 'wendrix2.wasm', 'wendrix2.data'];
    const got = {};

    class LoadError extends Error {}

    function show(done, total) {
        const value = total > 0 ? Math.min(100, Math.floor((100 * done) / total)) : 0;
        bar().value = value;
        percent().textContent = value + ' %';
    }

    async function listing() {
        try {
            const response = await fetch('files.json', { cache: 'no-cache' });
            return response.ok ? await response.json() : null;
        } catch (error) {
            return null;
        }
    }

    // One file into memory, counting its bytes as they arrive.
    async function download(name, counted) {
        let response;
        try {
            response = await fetch(name);
        } catch (error) {
            throw new LoadError('The game\'s file ' + name + ' cannot be downloaded: the network or the server is not there.');
        }
        if (!response.ok) {
            throw new LoadError('The game\'s file ' + name + ' is missing on the server (HTTP ' + response.status + ').');
        }
        const reader = response.body.getReader();
        const pieces = [];
        let length = 0;
        for (;;) {
            let piece;
            try {
                piece = await reader.read();
            } catch (error) {
                throw new LoadError('The download of the game\'s file ' + name + ' broke off; reload the page to try again.');
            }
            if (piece.done) break;
            pieces.push(piece.value);
            length += piece.value.length;
            counted(piece.value.length);
        }
        const bytes = new Uint8Array(length);
        let at = 0;
        for (const piece of pieces) {
            bytes.set(piece, at);
            at += piece.length;
        }
        return bytes;
    }

    async function downloadAll() {
        if (typeof WebAssembly !== 'object') {
            throw new LoadError('This browser cannot run WebAssembly, which the game needs; try a current browser.');
        }
        const list = await listing();
        const sizes = (list && list.files) || {};
        const total = needed.reduce((sum, name) => sum + (sizes[name] || 0), 0);
        let done = 0;
        show(0, total);
        await Promise.all(needed.map(async (name) => {
            const bytes = await download(name, (count) => show((done += count), total));
            if (sizes[name] !== undefined && bytes.length !== sizes[name]) {
                throw new LoadError('The game\'s file ' + name + ' is damaged (' + bytes.length + ' bytes, ' +
                                    sizes[name] + ' expected); reload the page to fetch it again.');
            }
            got[name] = bytes;
        }));
        document.getElementById('loading').hidden = true;
    }

    // A downloaded script, run from memory.
    function scriptUrl(name) {
        return URL.createObjectURL(new Blob([got[name]], { type: 'text/javascript' }));
    }

    // What the game's module needs to start from the downloaded files.
    function moduleFiles() {
        return {
            wasmBinary: got['wendrix2.wasm'].buffer,
            getPreloadedPackage: () => got['wendrix2.data'].buffer,
            locateFile: (name) => new URL(name, document.baseURI).href,
        };
    }

    function fail(message) {
        document.getElementById('loading').hidden = true;
        document.getElementById('cover').hidden = false;
        document.getElementById('play').hidden = true;
        document.getElementById('first-keys').hidden = true;
        document.getElementById('status').textContent = message;
    }

    // Offline play: a worker keeps this build's files. A newer build's worker
    // takes over only before a game starts, with a reload, so that the page
    // never runs on the files of two builds.
    async function keepOffline(gameStarted, say) {
        if (!('serviceWorker' in navigator)) return;
        // The first worker takes the page over without a reload: there is no other build to mix with.
        const hadWorker = navigator.serviceWorker.controller !== null;
        try {
            const registration = await navigator.serviceWorker.register('sw.js');
            const watch = (worker) => {
                if (!worker) return;
                worker.addEventListener('statechange', () => {
                    if (worker.state === 'redundant' && !registration.active) {
                        say('This page cannot be kept for offline play in this browser; it plays online as usual.');
                    }
                    if (worker.state === 'installed' && navigator.serviceWorker.controller && !gameStarted()) {
                        worker.postMessage('take over');
                    }
                });
            };
            watch(registration.installing);
            registration.addEventListener('updatefound', () => watch(registration.installing));
            if (registration.waiting && navigator.serviceWorker.controller && !gameStarted()) {
                registration.waiting.postMessage('take over');
            }
            let reloading = false;
            navigator.serviceWorker.addEventListener('controllerchange', () => {
                if (reloading || !hadWorker || gameStarted()) return;
                reloading = true;
                window.location.reload();
            });
        } catch (error) {
            say('This page cannot be kept for offline play (' + error.message + '); it plays online as usual.');
        }
    }

    return { LoadError, downloadAll, scriptUrl, moduleFiles, fail, keepOffline };
})();
