// What the frame test (frames_test.js) and the page benchmark (bench/web/)
// share: a static server for the built pages, headless Chromium, and the
// probe each page gets before its own scripts run. The probe counts, per
// refresh of the display, the frames the page uploaded to WebGL; the timers
// and the posted messages the page makes; whether a ScriptProcessorNode was
// ever made; and, on a meter worklet beside every connection to the audio
// output, the longest run of silence while sound plays.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
const puppeteer = require('puppeteer-core');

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

async function launch() {
    const chromium = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
    const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync', '--no-first-run', '--autoplay-policy=no-user-gesture-required',
                  '--window-size=1400,900'];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    return puppeteer.launch({ executablePath: chromium, headless: true, args,
                              defaultViewport: { width: 1400, height: 900 } });
}

// Runs in the page before its scripts (page.evaluateOnNewDocument).
function probe() {
    const seen = {
        refreshes: 0, uploads: 0, refreshesWithout: 0, refreshesWithMore: 0, uploadsSinceRefresh: 0,
        timers: 0, selfPosts: 0, portPosts: 0, scriptProcessors: 0,
        longestSilenceMs: 0, soundMs: 0, meters: [],
    };
    window.pageProbe = seen;
    let counting = false;
    seen.start = () => {
        for (const key of ['refreshes', 'uploads', 'refreshesWithout', 'refreshesWithMore', 'timers', 'selfPosts',
                           'portPosts']) seen[key] = 0;
        for (const meter of seen.meters) meter.port.postMessage('reset');
        seen.uploadsSinceRefresh = 0;
        counting = true;
    };
    const refresh = () => {
        if (counting) {
            ++seen.refreshes;
            if (seen.uploadsSinceRefresh === 0) ++seen.refreshesWithout;
            if (seen.uploadsSinceRefresh > 1) ++seen.refreshesWithMore;
        }
        seen.uploadsSinceRefresh = 0;
        requestAnimationFrame(refresh);
    };
    requestAnimationFrame(refresh);

    // Every frame a page shows goes to WebGL as one texture upload.
    for (const GL of [WebGLRenderingContext, WebGL2RenderingContext]) {
        for (const name of ['texSubImage2D', 'texImage2D']) {
            const original = GL.prototype[name];
            GL.prototype[name] = function (...args) {
                if (counting) ++seen.uploads;
                ++seen.uploadsSinceRefresh;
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
        if (counting) ++seen.selfPosts;
        return windowPost.apply(this, args);
    };
    const NativeChannel = window.MessageChannel;
    window.MessageChannel = function () {
        if (counting) ++seen.selfPosts;
        return new NativeChannel();
    };
    const portPost = MessagePort.prototype.postMessage;
    MessagePort.prototype.postMessage = function (...args) {
        if (counting) ++seen.portPosts;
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

    // The meter: the longest run of samples that are all zero, counted from
    // the first sound, and how long sound has played.
    const meterSource = `
        class SilenceMeter extends AudioWorkletProcessor {
            constructor() {
                super();
                this.reset();
                this.port.onmessage = () => this.reset();
            }
            reset() { this.heard = false; this.run = 0; this.longest = 0; this.frames = 0; this.reported = 0; }
            process(inputs) {
                const channels = inputs[0];
                const frames = channels.length ? channels[0].length : 128;
                for (let i = 0; i < frames; ++i) {
                    let silent = true;
                    for (const channel of channels) if (channel[i] !== 0) silent = false;
                    if (!silent) this.heard = true;
                    if (!this.heard) continue;
                    ++this.frames;
                    this.run = silent ? this.run + 1 : 0;
                    this.longest = Math.max(this.longest, this.run);
                }
                if (this.frames - this.reported >= sampleRate / 10) {
                    this.reported = this.frames;
                    this.port.postMessage({ longestMs: 1000 * this.longest / sampleRate, soundMs: 1000 * this.frames / sampleRate });
                }
                return true;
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

async function waitFor(what, check, limitMs) {
    const until = Date.now() + limitMs;
    for (;;) {
        const value = await check();
        if (value) return value;
        if (Date.now() > until) throw new Error('gave up waiting for ' + what);
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
}

module.exports = { serve, launch, probe, cdpOf, busySeconds, throttle, waitFor };
