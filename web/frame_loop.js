// The page's side of the game's flips (src/platform/web/web_platform.cpp):
// each game frame is shown on an animation frame, 60 game frames a second of
// real time whatever the display's refresh rate. A frame that comes late does
// not wait for a refresh: the game goes on, and the next refresh draws the
// newest frame by then, so that the frames after it are on time and a frame
// overtaken before its refresh is never drawn; the game itself runs every
// frame. A game behind its timeline skips its own short waits too, and so
// makes up time, a few frames at a go. Between frames the page waits on the
// browser; nothing polls.
Module['frameLoop'] = (function () {
    const period = 1000 / 60;
    // A frame this late follows a long stop (the browser busy elsewhere):
    // the cadence starts again from it instead of racing. Anything less the
    // game makes up by frames that do not wait. A pause of the game starts
    // a new cadence however short it was (resumed).
    const restartAfterMs = 60 * period;
    // Refreshes this far apart are a display slower than 60 Hz, or a stalled
    // one: a frame then waits for its refresh only until half a refresh past
    // its time, on a timer, and the refresh draws it when it comes.
    const slowRefreshMs = 1.25 * period;
    // A game making up time runs at most this many frames before the
    // browser gets a turn (a refresh to draw the newest, the keys).
    const catchUpFrames = 4;

    const loop = {
        // The game's own timeline: when the frame now offered is due on the
        // screen. It moves a refresh a frame, or to the end of the game's own
        // waits when they are longer, but not by the time the frames take.
        due: 0,
        started: false,
        // How late the last frame was offered, and when the game's last wait
        // since then is to end. A wait is measured from the end of the wait
        // before, so a late frame makes the waits after it end late too: on
        // the game's timeline the first of them ends that much sooner.
        late: 0,
        waitEnd: -Infinity,
        // Frames made, drawn, and gone on from without waiting; cadences
        // started afresh, and the time they gave up.
        counts: { frames: 0, shown: 0, late: 0, restarts: 0, givenUpMs: 0 },
        // Frames since the browser last had a turn.
        sinceTurn: 0,
        drawPending: false,
        // Tests: called with each frame's number as it ends, before the next one runs.
        onFrame: null,
        // The frame waiting for its refresh: its resolver and earliest
        // refresh time, and the timer that ends the wait on a slow display.
        waiting: null,
        earliest: 0,
        timer: 0,
        lastRefresh: 0,
        refreshGap: period,
        // The refresh at which the frame waited for was drawn.
        drawnAt: -1,
    };

    function settle(answer) {
        const resolve = loop.waiting;
        loop.waiting = null;
        if (loop.timer) clearTimeout(loop.timer);
        loop.timer = 0;
        if (resolve) resolve(answer);
    }

    // Callbacks of one refresh share its time.
    function noteRefresh(time) {
        if (time === loop.lastRefresh) return;
        if (loop.lastRefresh) loop.refreshGap = time - loop.lastRefresh;
        loop.lastRefresh = time;
    }

    function onRefresh(time) {
        noteRefresh(time);
        if (!loop.waiting) return;
        if (time < loop.earliest) {
            requestAnimationFrame(onRefresh);
            return;
        }
        loop.drawnAt = time;
        settle(1);
    }

    function drawKept(time) {
        noteRefresh(time);
        // The game has drawn the frame it waited for at this refresh, and
        // made a newer one since: only one of them could be seen now.
        if (time === loop.drawnAt) {
            requestAnimationFrame(drawKept);
            return;
        }
        loop.drawPending = false;
        Module['_web_draw_kept_frame']();
    }

    // A hidden page has no animation frames: the frame goes undrawn and the
    // game pauses (web_platform.cpp) until the page is shown again.
    document.addEventListener('visibilitychange', function () {
        if (document.hidden) settle(2);
    });

    // The game begins a wait of its own, `ms` long: how long to wait, 0 when
    // the wait would end before the next frame is due anyway (the wait for
    // that frame's refresh covers it) or the game is that far behind.
    loop.slept = function (ms) {
        const now = performance.now();
        loop.waitEnd = now + ms - Math.max(loop.late, 0);
        loop.late = 0;
        if (loop.started && loop.waitEnd <= loop.due + period) return 0;
        loop.sinceTurn = 0;
        return Math.ceil(loop.waitEnd - now);
    };

    // A frame is ready: 1 to wait for its refresh (wait), 0 to go on at once (drawLater).
    loop.offer = function () {
        const now = performance.now();
        const frame = ++loop.counts.frames;
        if (loop.onFrame) loop.onFrame(frame);
        if (!loop.started) {
            loop.started = true;
            loop.due = now;
        } else {
            loop.due = Math.max(loop.due + period, loop.waitEnd);
        }
        loop.waitEnd = -Infinity;
        const late = now - loop.due;
        loop.late = late;
        if (late > restartAfterMs) {
            ++loop.counts.restarts;
            loop.counts.givenUpMs += late;
            loop.due = now;
            loop.late = 0;
        } else if (late >= period / 2) {
            // Its refresh has gone by: waiting for the next would hold the
            // frames after it back too.
            if (++loop.sinceTurn < catchUpFrames) {
                ++loop.counts.late;
                return 0;
            }
        }
        return 1;
    };

    // The game was paused: its clock did not see the pause, so the frame
    // after it starts a new cadence.
    loop.resumed = function () {
        loop.started = false;
        loop.late = 0;
        loop.waitEnd = -Infinity;
    };

    // The next refresh draws the newest frame the game has made by then.
    loop.drawLater = function () {
        if (loop.drawPending) return;
        loop.drawPending = true;
        requestAnimationFrame(drawKept);
    };

    loop.drawn = function () {
        ++loop.counts.shown;
    };

    // Resolves on the first refresh at which the offered frame is due: 1 to
    // draw it then, 2 when the page was hidden instead, 0 when a slow
    // display's refresh did not come in time (drawLater).
    loop.wait = function () {
        loop.sinceTurn = 0;
        if (document.hidden) return Promise.resolve(2);
        loop.earliest = loop.due - period / 2;
        return new Promise(function (resolve) {
            loop.waiting = resolve;
            requestAnimationFrame(onRefresh);
            if (loop.refreshGap > slowRefreshMs) {
                const untilMs = Math.max(0, loop.due + period / 2 - performance.now());
                loop.timer = setTimeout(function () {
                    loop.timer = 0;
                    ++loop.counts.late;
                    settle(0);
                }, untilMs);
            }
        });
    };

    return loop;
})();
