// The first visit on the wire: every byte scripts/serve-web sends for it
// (the page, the game, the service worker's copy), under a sub-path as a
// host would put it, stays within 6 MB, under 5 s on a 10 Mbit/s link; on
// such a link with 40 ms latency the page shows its progress, finishes the
// download and then offers the play button (the times printed). And
// what goes wrong is said in one sentence: a missing or damaged data file, a
// browser without WebAssembly, storage denied (where the game still plays).
'use strict';

const http = require('http');
const path = require('path');
const { outDir, scenes, fail, launch, waitFor, waitForState, visible, run } = require('./support');

const wireLimit = 6000000;
const messageLimitMs = 10000;
const subPath = '/games/wendrix2/';

// A proxy in front of the server that puts the site under a sub-path, as a
// host would, and counts the bytes it passes back.
function countingProxy(target) {
    const counted = { bytes: 0 };
    const upstream = new URL(target);
    const server = http.createServer((request, response) => {
        if (!request.url.startsWith(subPath)) {
            response.writeHead(404);
            response.end();
            return;
        }
        const forward = http.request({ host: upstream.hostname, port: upstream.port,
                                       path: request.url.slice(subPath.length - 1),
                                       method: request.method, headers: request.headers }, (answer) => {
            counted.bytes += answer.rawHeaders.join(': ').length + 16;
            response.writeHead(answer.statusCode, answer.headers);
            answer.on('data', (chunk) => { counted.bytes += chunk.length; });
            answer.pipe(response);
        });
        request.pipe(forward);
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
        resolve({ server, counted, url: `http://127.0.0.1:${server.address().port}${subPath}` });
    }));
}

async function freshPage(browser) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.on('pageerror', (error) => console.error('page error:', error.message));
    await page.evaluateOnNewDocument(() => window.localStorage.setItem('wendrix2-keys-chosen', 'yes'));
    return { context, page };
}

async function statusAfter(page, url, what) {
    const from = Date.now();
    await page.goto(url, { waitUntil: 'load' });
    const text = await waitFor(what, () => page.$eval('#status', (status) => {
        const said = status.textContent;
        return said && !said.startsWith('Loading') ? said : null;
    }), messageLimitMs);
    return { text, ms: Date.now() - from };
}

run('transfer_test', async (url) => {
    const browser = await launch(1366, 657);
    const proxy = await countingProxy(url);
    const figures = {};
    try {
        // Everything a first visit brings, the offline copy included, from a sub-path.
        {
            const { context, page } = await freshPage(browser);
            await page.goto(proxy.url, { waitUntil: 'load' });
            await waitFor('the play button', () => visible(page, '#play'));
            await waitFor('the offline copy', () => page.evaluate(async () => (await caches.keys()).length === 1));
            figures.first_visit_bytes = proxy.counted.bytes;
            if (proxy.counted.bytes > wireLimit) fail('the first visit took ' + proxy.counted.bytes + ' bytes');
            await context.close();
        }

        // A slow link: the play button and its progress bar.
        {
            const { context, page } = await freshPage(browser);
            const session = await page.createCDPSession();
            await session.send('Network.enable');
            await session.send('Network.emulateNetworkConditions', {
                offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 });
            const from = Date.now();
            await page.goto(url);
            await waitFor('the progress bar to move', () => page.$eval('#progress', (bar) => bar.value > 0));
            await page.screenshot({ path: path.join(outDir, 'loading.png') });
            await waitFor('the download on a slow link', () => page.$eval('#loading', (bar) => bar.hidden), 60000);
            figures.slow_link_download_ms = Date.now() - from;
            await waitFor('the play button on a slow link', () => visible(page, '#play'), 60000);
            figures.slow_link_play_button_ms = Date.now() - from;
            // Its time is printed, not checked: on a busy machine the page's own work
            // stretches it. What the link decides is the byte count checked above.
            await context.close();
        }

        // A missing and a damaged data file.
        for (const [kind, answer, expected] of [
            ['missing', { status: 404, body: 'not here' }, /wendrix2\.data is missing on the server/],
            ['damaged', { status: 200, body: Buffer.alloc(1000) }, /wendrix2\.data is damaged/],
        ]) {
            const { context, page } = await freshPage(browser);
            await page.setRequestInterception(true);
            page.on('request', (request) => (request.url().endsWith('/wendrix2.data') ? request.respond(answer)
                                                                                        : request.continue()));
            const said = await statusAfter(page, url, 'the ' + kind + ' data file\'s message');
            if (!expected.test(said.text)) fail('for a ' + kind + ' data file the page says: ' + said.text);
            figures[kind + '_data_message_ms'] = said.ms;
            await context.close();
        }

        // No WebAssembly.
        {
            const { context, page } = await freshPage(browser);
            await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
            const said = await statusAfter(page, url, 'the message without WebAssembly');
            if (!/cannot run WebAssembly/.test(said.text)) fail('without WebAssembly the page says: ' + said.text);
            await context.close();
        }

        // Storage denied: said, and the game plays with the defaults.
        {
            const { context, page } = await freshPage(browser);
            await page.evaluateOnNewDocument(() => {
                Object.defineProperty(window, 'indexedDB', { get: () => { throw new DOMException('denied', 'SecurityError'); } });
            });
            await page.goto(url, { waitUntil: 'load' });
            await waitFor('the play button without storage', () => visible(page, '#play'));
            const said = await page.$eval('#storage-message', (line) => line.textContent);
            if (!/storage is off/.test(said)) fail('without storage the page says: ' + said);
            await page.click('#play');
            await waitForState(page, 'the title without storage', (s) => s.scene === scenes.opening && s.call >= 1);
            await context.close();
        }
        console.log(JSON.stringify(figures));
    } finally {
        await browser.close();
        proxy.server.close();
    }
});
