// What the frame test (frames_test.js) and the page benchmark (bench/web/)
// share beside support.js: a static server for the built pages (the site
// and the benchmark's floor), and the probe each page gets before its own
// scripts run. The probe counts, per
// refresh of the display, the frames the page uploaded to WebGL, and the
// timers the page sets, while counting; the messages it posts and whether a
// ScriptProcessorNode was ever made; and, on a meter worklet beside every
// connection to the audio output, the longest run of silence while sound
// plays. The game's page is played from a script of held keys.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const support = require('./support');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css' };

// Serves each of `roots` ({ '/prefix/': directory }) on a free port of 127.0.0.1.
function serve(roots) {
    const server = http.createServer((request, response) => {
        const url = decodeURIComponent(request.url.split('?')[0]);
        const prefix = Object.keys(roots).find((p) => url.startsWith(p));
        const file = prefix && path.join(roots[prefix], url.slice(prefix.length) || 'index.html');
        if (!file || !file.startsWith(roots[prefix]) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
            response.writeHead(404);
            response.end();
            return;
        }
        response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
        fs.createReadStream(file).pipe(response);
    });
    return new Promise((resolve) => {
        server.listen(0, '127.0.0.1', () => resolve({ server, url: 'http://127.0.0.1:' + server.address().port }));
    });
}

// Runs in the page before its scripts (page.evaluateOnNewDocument).
function probe() {
    const seen = {
        refreshes: 0, uploads: 0, refreshesWithout: 0, refreshesWithMore: 0,
        timers: 0, selfPosts: 0, portPosts: 0, scriptProcessors: 0,
        longestSilenceMs: 0, soundMs: 0, meters: [],
    };
    window.pageProbe = seen;
    let counting = false;
    // Counting only while the page does what is measured (play, not the scenes between).
    seen.pause = () => { counting = false; };
    seen.resume = () => { counting = true; };
    seen.start = () => {
        for (const key of ['refreshes', 'uploads', 'refreshesWithout', 'refreshesWithMore', 'timers']) seen[key] = 0;
        for (const meter of seen.meters) meter.port.postMessage('reset');
        counting = true;
    };
    // Uploads are counted by the animation frame they belong to (the frame
    // time the document has while they are made), so that callbacks of one
    // refresh coming before or after this probe's count alike.
    const uploadsOf = new Map();
    let lastRefresh = null;
    const refresh = (time) => {
        if (lastRefresh !== null) {
            const uploads = uploadsOf.get(lastRefresh) || 0;
            uploadsOf.delete(lastRefresh);
            if (counting) {
                ++seen.refreshes;
                seen.uploads += uploads;
                if (uploads === 0) ++seen.refreshesWithout;
                if (uploads > 1) ++seen.refreshesWithMore;
            }
        }
        lastRefresh = time;
        requestAnimationFrame(refresh);
    };
    requestAnimationFrame(refresh);

    // Every frame a page shows goes to WebGL as one texture upload.
    for (const GL of [WebGLRenderingContext, WebGL2RenderingContext]) {
        for (const name of ['texSubImage2D', 'texImage2D']) {
            const original = GL.prototype[name];
            GL.prototype[name] = function (...args) {
                const frame = document.timeline.currentTime;
                uploadsOf.set(frame, (uploadsOf.get(frame) || 0) + 1);
                return original.apply(this, args);
            };
        }
    }
    for (const name of ['setTimeout', 'setInterval']) {
        const original = window[name];
        window[name] = function (...args) {
            if (counting) ++seen.timers;
            return original.apply(this, args);
        };
    }
    const windowPost = window.postMessage;
    window.postMessage = function (...args) {
        ++seen.selfPosts;
        return windowPost.apply(this, args);
    };
    const NativeChannel = window.MessageChannel;
    window.MessageChannel = function () {
        ++seen.selfPosts;
        return new NativeChannel();
    };
    const portPost = MessagePort.prototype.postMessage;
    MessagePort.prototype.postMessage = function (...args) {
        ++seen.portPosts;
        return portPost.apply(this, args);
    };
    const createScriptProcessor = BaseAudioContext.prototype.createScriptProcessor;
    BaseAudioContext.prototype.createScriptProcessor = function (...args) {
        ++seen.scriptProcessors;
        return createScriptProcessor.apply(this, args);
    };
    const NativeScriptProcessor = window.ScriptProcessorNode;
    window.ScriptProcessorNode = function (...args) {
        ++seen.scriptProcessors;
        return new NativeScriptProcessor(...args);
    };

    // The meter: between soundOn and soundOff (in play, while the music
    // plays), the longest run of samples that are all zero, counted from the
    // first sound, the runs over 20 ms, and how long it listened.
    seen.soundOff = () => { for (const meter of seen.meters) meter.port.postMessage('off'); };
    seen.soundOn = () => { for (const meter of seen.meters) meter.port.postMessage('on'); };
    const meterSource = `
        class SilenceMeter extends AudioWorkletProcessor {
            constructor() {
                super();
                this.longest = 0;
                this.frames = 0;
                this.reported = 0;
                this.gaps = [];
                this.listening = false;
                this.port.onmessage = (event) => {
                    if (event.data === 'reset') {
                        this.longest = 0;
                        this.frames = 0;
                        this.gaps = [];
                        this.listening = false;
                    } else if (event.data === 'on') {
                        this.listen();
                    } else {
                        this.listening = false;
                        this.report();
                    }
                };
            }
            listen() { this.listening = true; this.heard = false; this.run = 0; }
            process(inputs) {
                const channels = inputs[0];
                const frames = channels.length ? channels[0].length : 128;
                for (let i = 0; this.listening && i < frames; ++i) {
                    let silent = true;
                    for (const channel of channels) if (channel[i] !== 0) silent = false;
                    if (!silent) this.heard = true;
                    if (!this.heard) continue;
                    ++this.frames;
                    if (!silent && this.run >= sampleRate / 50) this.gaps.push([currentTime, 1000 * this.run / sampleRate]);
                    this.run = silent ? this.run + 1 : 0;
                    this.longest = Math.max(this.longest, this.run);
                }
                if (this.frames - this.reported >= sampleRate / 10) this.report();
                return true;
            }
            report() {
                this.reported = this.frames;
                this.port.postMessage({ longestMs: 1000 * this.longest / sampleRate, soundMs: 1000 * this.frames / sampleRate,
                                        gaps: this.gaps });
            }
        }
        registerProcessor('silence-meter', SilenceMeter);`;
    const meterUrl = URL.createObjectURL(new Blob([meterSource], { type: 'text/javascript' }));
    const meterFor = new WeakMap();
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (target, ...rest) {
        if (target instanceof AudioDestinationNode) {
            const context = this.context;
            const source = this;
            let meter = meterFor.get(context);
            if (!meter) {
                meter = context.audioWorklet.addModule(meterUrl).then(() => {
                    const node = new AudioWorkletNode(context, 'silence-meter', { numberOfOutputs: 0 });
                    node.port.onmessage = (event) => {
                        seen.longestSilenceMs = event.data.longestMs;
                        seen.soundMs = event.data.soundMs;
                        seen.gaps = event.data.gaps;
                    };
                    seen.meters.push(node);
                    return node;
                });
                meterFor.set(context, meter);
            }
            meter.then((node) => connect.call(source, node));
        }
        return connect.call(this, target, ...rest);
    };
}

// A CDP session on the page, with its main thread's busy time.
async function cdpOf(page) {
    const cdp = await page.target().createCDPSession();
    await cdp.send('Performance.enable');
    return cdp;
}

async function busySeconds(cdp) {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
}

async function throttle(cdp, rate) {
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
}

// Clicks what starts the game: the play button, or on a first visit the
// keys choice, whose "keypad" keeps the original's keys the scripts hold.
async function startGame(page, limitMs) {
    const start = await support.waitFor('the play button or the keys choice', () => page.evaluate(() => {
        if (!document.getElementById('play').hidden) return '#play';
        return document.getElementById('first-keys').hidden ? null : '#first-keys [data-keys="keypad"]';
    }), limitMs);
    await page.click(start);
}

const keyCodes = { NUMPAD1: 'Numpad1', NUMPAD2: 'Numpad2', RIGHT: 'ArrowRight', LEFT: 'ArrowLeft' };

// A script of content/playthrough: "CALL KEY..." lines, from CALL on the keys
// held until the next line, and "# name: value" headers.
function readScript(file) {
    const steps = [];
    const headers = {};
    for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
        const header = /^#\s*(\w+):\s*(\S+)/.exec(line);
        if (header) headers[header[1]] = header[2];
        const words = line.replace(/#.*/, '').trim().split(/\s+/).filter(Boolean);
        if (words.length === 0) continue;
        const keys = words.slice(1).map((name) => {
            if (!keyCodes[name]) throw new Error('no key code for ' + name);
            return keyCodes[name];
        });
        steps.push({ call: Number(words[0]), keys });
    }
    return { steps, calls: Number(headers.calls), play: Number(headers.play) };
}

// Runs in the page (evaluateOnNewDocument): holds the script's keys before
// each call of the game's main loop, as the headless runner does; keeps the
// records and the frame digest after each checkpoint's call; counts (the
// probe's resume and pause) only within the play ranges [from, to) of calls.
// With `digest` the page keeps the digest of every frame (a cost of its own).
function playScript(steps, checkpoints, playRanges, digest) {
    const held = new Set();
    const run = { kept: [], done: false, play: { frames: 0, ms: 0, restarts: 0, givenUpMs: 0 } };
    window.scriptRun = run;
    let next = 0;
    let rangeStart = null;
    const send = (type, code) => window.dispatchEvent(new KeyboardEvent(type, { code, bubbles: true }));
    // Ends the range of play under way, if any (also when the measuring ends within one).
    run.endRange = () => {
        if (!rangeStart) return;
        const counts = window.wendrix2.game.frameLoop.counts;
        run.play.frames += counts.frames - rangeStart.frames;
        run.play.restarts += counts.restarts - rangeStart.restarts;
        run.play.givenUpMs += counts.givenUpMs - rangeStart.givenUpMs;
        run.play.ms += performance.now() - rangeStart.at;
        rangeStart = null;
        window.pageProbe.pause();
        window.pageProbe.soundOff();
    };
    const hook = (game) => {
        game.onGameCall = (call) => {
            if (checkpoints.includes(call)) {
                run.kept.push({ call, state: game.UTF8ToString(game._web_state_json()),
                                digest: game.UTF8ToString(game._web_frame_digest()) });
                if (run.kept.length === checkpoints.length) run.done = true;
            }
            for (const [from, to] of playRanges) {
                if (call === from) {
                    const counts = game.frameLoop.counts;
                    rangeStart = { frames: counts.frames, restarts: counts.restarts, givenUpMs: counts.givenUpMs,
                                   at: performance.now() };
                    window.pageProbe.resume();
                    window.pageProbe.soundOn();
                } else if (call === to) {
                    run.endRange();
                }
            }
            while (next < steps.length && steps[next].call <= call) {
                const wanted = new Set(steps[next].keys);
                for (const code of held) if (!wanted.has(code)) send('keyup', code);
                for (const code of wanted) if (!held.has(code)) send('keydown', code);
                held.clear();
                for (const code of wanted) held.add(code);
                ++next;
            }
        };
    };
    // The page makes the game's module; the hook goes in as it is made,
    // before the game's first call.
    let made = null;
    Object.defineProperty(window, 'createWendrix2', {
        configurable: true,
        get: () => made,
        set: (factory) => {
            made = (options) => factory(options).then((game) => {
                hook(game);
                if (digest) game._web_keep_frame_digest();
                return game;
            });
        },
    });
}

module.exports = { serve, probe, cdpOf, busySeconds, throttle, startGame, readScript, playScript };
