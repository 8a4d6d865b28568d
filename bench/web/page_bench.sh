#!/bin/sh
# The page benchmark (page_bench.js): builds the site and its floor, the bare
# SDL2 page, plays both in headless Chromium at 1x, 4x and 6x throttling, and
# prints the medians of ROUNDS rounds as a Markdown table, each game figure
# beside its floor from the same rounds.
#   bench/web/page_bench.sh [ROUNDS] [SECONDS]   (defaults 3 and 20)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
rounds=${1:-3}
seconds=${2:-20}
"$root/scripts/build-web" >/dev/null
NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3 EMCC_SKIP_SANITY_CHECK=1 \
    cmake --build "$root/build-web/game" --target bare_sdl_page >/dev/null
results=$(mktemp)
trap 'rm -f "$results"' EXIT
SECONDS=$seconds ROUNDS=$rounds NODE_PATH=$root/build-web/node/node_modules \
    node "$root/bench/web/page_bench.js" "$root" "$root/build-web/bench" >"$results"
node - "$results" <<'JS'
const lines = require('fs').readFileSync(process.argv[2], 'utf8').split('\n').filter(Boolean).map(JSON.parse);
const median = (values) => {
    const v = values.filter((x) => x !== null && x !== undefined).sort((a, b) => a - b);
    if (v.length === 0) return null;
    return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};
const of = (page, rate, key) => median(lines.filter((l) => l.page === page && l.rate === rate).map((l) => l[key]));
const fix = (value, digits) => (value === null ? '-' : value.toFixed(digits));
console.log('| Throttle | New frames a refresh, game / floor | Hitches a second, game / floor | Game clock, share of real time | Longest silence in play | Main thread busy, game / floor |');
console.log('|---|---|---|---|---|---|');
for (const rate of [1, 4, 6]) {
    console.log(`| ${rate}x | ${fix(of('game', rate, 'frames_per_refresh'), 3)} / ${fix(of('bare', rate, 'frames_per_refresh'), 3)} ` +
                `| ${fix(of('game', rate, 'hitches_per_second'), 2)} / ${fix(of('bare', rate, 'hitches_per_second'), 2)} ` +
                `| ${fix(of('game', rate, 'game_time_share'), 3)} | ${fix(of('game', rate, 'longest_silence_ms'), 1)} ms ` +
                `| ${fix(100 * of('game', rate, 'busy_share'), 1)} % / ${fix(100 * of('bare', rate, 'busy_share'), 1)} % |`);
}
console.log('');
console.log('Refreshes of the headless display in each round of the floor (1x, 4x, 6x): ' +
            lines.filter((l) => l.page === 'bare').map((l) => l.refreshes).join(', ') + '.');
JS
