// The browser build in a real browser: headless Chromium with a phone's landscape screen and
// touch. It loads the page, taps through the intro and Play, walks with the stick while the
// other thumb looks around, checks that the maze and its HUD are drawn, saves, reloads and finds
// the save kept, and sends the page to the background and finds the pause panel. The browser's
// console must stay free of errors, warnings and WebGL complaints throughout.
//
//   node --no-experimental-fetch browser_test.mjs PAGE_FOLDER OUT_FOLDER
//
// Pictures (19.5:9 and 4:3) and the figures (download size, time to the first frames, frame
// time) go to OUT_FOLDER; CHROMIUM names the browser (default: chromium on PATH).
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { decodePng } from './png.mjs';

const [pageDir, outDir] = process.argv.slice(2);
if (!pageDir || !outDir) {
    console.error('usage: browser_test.mjs PAGE_FOLDER OUT_FOLDER');
    process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

// --- A static server on loopback ----------------------------------------------------------
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript',
                '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://page').pathname).replace(/^\/+/, '')
        || 'index.html';
    const root = path.resolve(pageDir);
    const file = path.resolve(root, path.normalize(name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file)) {
        res.writeHead(404).end();
        return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const url = `http://127.0.0.1:${server.address().port}/`;

// --- The browser ---------------------------------------------------------------------------
// The browser: CHROMIUM, or the first chromium on PATH.
function findChromium() {
    if (process.env.CHROMIUM) {
        return process.env.CHROMIUM;
    }
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
        const file = path.join(dir, 'chromium');
        if (dir && fs.existsSync(file)) {
            return file;
        }
    }
    throw new Error('no chromium on PATH (package chromium; or set CHROMIUM)');
}
const asRoot = process.getuid?.() === 0;
const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: 'new',
    dumpio: !!process.env.NM_DUMPIO,
    args: [
        // A software WebGL 2, as on a machine without a GPU.
        '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
        // Nothing but the page talks to the network.
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--no-first-run', '--disable-quic', '--disable-features=Translate,MediaRouter',
        // Sound may start without a gesture, as the first tap starts it on a phone.
        '--autoplay-policy=no-user-gesture-required',
        ...(asRoot ? ['--no-sandbox'] : []),
    ],
});

const problems = [];
let passed = 0;
function check(name, ok, detail = '') {
    if (ok) {
        passed++;
        console.log(`ok: ${name}`);
    } else {
        problems.push(`${name}${detail ? `: ${detail}` : ''}`);
        console.log(`FAIL: ${name}${detail ? `: ${detail}` : ''}`);
    }
    return ok;
}

const phone = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
                isLandscape: true };
const page = await browser.newPage();
await page.setViewport(phone);
const consoleLines = [];
// SDL's browser audio plays through a ScriptProcessorNode, which Chromium calls deprecated (it
// still plays): that one notice is known and allowed, no other warning is.
const knownNotice = /^The ScriptProcessorNode is deprecated/;
page.on('console', (m) => {
    const text = m.text();
    consoleLines.push(`${m.type()}: ${text}`);
    const warned = m.type() === 'error' || m.type() === 'warn' || m.type() === 'warning';
    if ((warned && !knownNotice.test(text)) || /webgl|GL_INVALID|GL ERROR/i.test(text)) {
        problems.push(`console ${m.type()}: ${text}`);
    }
});
page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
const cdp = await page.createCDPSession();

// Frames are timed by the page's hooks around every turn of the game's loop.
await page.evaluateOnNewDocument(() => {
    window.nmFrames = { count: 0, first: 0, work: [], gaps: [], start: 0, last: 0 };
    window.nmFrameObserver = {
        begin() { window.nmFrames.start = performance.now(); },
        end() {
            const f = window.nmFrames;
            const now = performance.now();
            if (f.count++ === 0) {
                f.first = now;
            } else {
                f.gaps.push(f.start - f.last);
            }
            f.last = f.start;
            f.work.push(now - f.start);
        },
    };
});

// --- What the game says about itself ------------------------------------------------------
const game = {
    scene: () => page.evaluate(() => Module._nm_page_scene()),
    object: (name) => page.evaluate((n) =>
        JSON.parse(Module.ccall('nm_page_object', 'string', ['string'], [n])), name),
    prefs: () => page.evaluate(() => JSON.parse(Module.ccall('nm_page_prefs', 'string', [], []))),
    frames: () => page.evaluate(() => window.nmFrames.count),
};

async function waitFor(what, test, seconds = 20) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
        try {
            if (await test()) {
                return true;
            }
        } catch (e) {
            // The module may not be there yet.
        }
        if (Date.now() > end) {
            check(what, false, `not within ${seconds} s`);
            return false;
        }
        await new Promise((ok) => setTimeout(ok, 50));
    }
}

// Lets the game run `n` frames.
async function frames(n) {
    const start = await game.frames();
    await waitFor(`${n} frames run`, async () => (await game.frames()) >= start + n);
}

// CSS pixels per drawable pixel of the game's canvas.
const cssScale = () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    return c.clientWidth / c.width;
});

async function centre(name) {
    const o = await game.object(name);
    if (!o || !o.rect) {
        throw new Error(`no interface element "${name}"`);
    }
    const s = await cssScale();
    return { x: (o.rect[0] + o.rect[2] / 2) * s, y: (o.rect[1] + o.rect[3] / 2) * s };
}

// Real touches through the browser: each finger is {id, x, y}.
async function touch(type, fingers) {
    await cdp.send('Input.dispatchTouchEvent', {
        type, touchPoints: fingers.map((f) => ({ x: f.x, y: f.y, id: f.id, radiusX: 4, radiusY: 4 })),
    });
}

async function tap(name) {
    const at = await centre(name);
    await touch('touchStart', [{ id: 0, ...at }]);
    await frames(2);
    await touch('touchEnd', []);
    await frames(2);
}

async function shown(name) {
    const o = await game.object(name);
    return o !== null && o.active;
}

async function screenshot(file) {
    const png = await page.screenshot({ path: path.join(outDir, file) });
    return decodePng(png);
}

// How much of the picture is drawn and how varied: a blank or one-colour screen fails.
function picture(img, rect = null) {
    const [x0, y0, w, h] = rect || [0, 0, img.width, img.height];
    const colours = new Set();
    let lit = 0;
    let n = 0;
    for (let y = Math.max(0, y0 | 0); y < Math.min(img.height, y0 + h); y += 2) {
        for (let x = Math.max(0, x0 | 0); x < Math.min(img.width, x0 + w); x += 2) {
            const i = (y * img.width + x) * 4;
            const [r, g, b] = [img.data[i], img.data[i + 1], img.data[i + 2]];
            colours.add((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
            lit += r + g + b > 60 ? 1 : 0;
            n++;
        }
    }
    return { colours: colours.size, lit: lit / Math.max(n, 1) };
}

const median = (xs) => {
    const s = [...xs].sort((a, b) => a - b);
    return s.length ? s[Math.floor(s.length / 2)] : NaN;
};

const figures = {};
try {
    // --- Load, intro, Play ----------------------------------------------------------------
    await page.goto(url, { waitUntil: 'load' });
    await waitFor('the game draws its first frame', async () => (await game.frames()) > 0, 30);
    figures.firstFrameMs = await page.evaluate(() => window.nmFrames.first);
    check('the menu opens', (await game.scene()) === 0);
    check('a fresh start shows the intro', await shown('IntroPanel'));
    await tap('SkipIntroButton');
    check('the intro closes on a tap', !(await shown('IntroPanel')));
    const playTapped = await page.evaluate(() => performance.now());
    await tap('PlayButton');
    await waitFor('Play leads into the maze', async () => (await game.scene()) === 1);
    const mazeFrame = await page.evaluate(() => window.nmFrames.count);
    await frames(1);
    figures.playToMazeMs = (await page.evaluate(() => performance.now())) - playTapped;
    void mazeFrame;
    if (await shown('StartPanel')) {
        await tap('StartOk');
    }

    // --- Two thumbs: the stick walks while the look area turns ----------------------------
    const before = await game.object('Player');
    const stick = await centre('Stick');
    const look = await centre('TouchField');
    const lookAt = { x: look.x + 120, y: look.y };
    await touch('touchStart', [{ id: 0, ...stick }]);
    await touch('touchStart', [{ id: 0, ...stick }, { id: 1, ...lookAt }]);
    for (let i = 1; i <= 20; i++) {
        await touch('touchMove', [{ id: 0, x: stick.x, y: stick.y - 2 * i },
                                  { id: 1, x: lookAt.x - 6 * i, y: lookAt.y }]);
        await frames(1);
    }
    await touch('touchEnd', [{ id: 0, x: stick.x, y: stick.y - 40 }]);
    await frames(40);
    await touch('touchEnd', []);
    await frames(2);
    const after = await game.object('Player');
    const moved = Math.hypot(after.position[0] - before.position[0],
                             after.position[2] - before.position[2]);
    check('the stick walks the player', moved > 0.3, `moved ${moved.toFixed(2)} m`);
    const turned = Math.abs(((after.euler[1] - before.euler[1] + 540) % 360) - 180);
    check('the look area turns the view', turned > 5, `turned ${turned.toFixed(1)} degrees`);

    // --- The maze is drawn, with its HUD --------------------------------------------------
    await frames(30);
    // The game's own work per frame (its GL calls only queued), and the time from one frame to
    // the next, which includes the browser's drawing of the queued work.
    const timing = await page.evaluate(() => ({ work: window.nmFrames.work.slice(-30),
                                                gaps: window.nmFrames.gaps.slice(-30) }));
    figures.frameWorkMs = median(timing.work);
    figures.frameIntervalMs = median(timing.gaps);
    const maze = await screenshot('web-19.5x9.png');
    const whole = picture(maze);
    check('the maze is drawn', whole.colours > 40 && whole.lit > 0.1,
          `${whole.colours} colours, ${(whole.lit * 100).toFixed(0)}% lit`);
    check('the HUD is shown', await shown('HUD') && await shown('HealthBar'));
    const bar = await game.object('HealthBar');
    const dpr = maze.width / phone.width;
    const s = (await cssScale()) * dpr;
    const hud = picture(maze, bar.rect.map((v) => v * s));
    check('the health bar is on the screen', hud.lit > 0.2, `${(hud.lit * 100).toFixed(0)}% lit`);

    // --- A save survives a reload ---------------------------------------------------------
    const unsaved = (await game.prefs()).Value?.value;
    await tap('SaveButton');
    await frames(5);
    const saved = (await game.prefs()).Value?.value;
    check('the save button stores the place', saved !== undefined && saved !== unsaved,
          `Value ${unsaved} -> ${saved}`);
    // The write to the browser's storage is asynchronous: let it land.
    await page.evaluate(() => new Promise((ok) => setTimeout(ok, 500)));
    await page.reload({ waitUntil: 'load' });
    await waitFor('the reloaded game draws', async () => (await game.frames()) > 0, 30);
    const kept = await game.prefs();
    check('the save is kept across a reload', kept.Value?.value === saved,
          `Value ${kept.Value?.value}, saved ${saved}`);
    check('the intro does not come again', !(await shown('IntroPanel')));

    // --- The background pauses the game ---------------------------------------------------
    await tap('PlayButton');
    await waitFor('Play leads into the maze again', async () => (await game.scene()) === 1);
    await frames(2);
    if (await shown('StartPanel')) {
        await tap('StartOk');
    }
    check('the pause panel is closed while playing', !(await shown('PausePanel')));
    const other = await browser.newPage();
    await other.bringToFront();
    await waitFor('the game page is in the background',
                  () => page.evaluate(() => document.visibilityState === 'hidden'), 10);
    check('the game paused in the background', await shown('PausePanel'));
    await page.bringToFront();
    await other.close();
    await frames(5);
    check('the pause panel waits for the player', await shown('PausePanel'));
    // The browser's back gesture is the back key: in the maze it closes the open pause panel,
    // and the page stays.
    await page.evaluate(() => history.back());
    await waitFor('going back closes the pause panel', async () => !(await shown('PausePanel')), 10);
    check('the page is still the game after going back', (await game.scene()) === 1);

    // --- Held upright, the page asks to turn the phone ------------------------------------
    await page.setViewport({ ...phone, width: 390, height: 844, isLandscape: false });
    await frames(2);
    const turn = await page.evaluate(() =>
        getComputedStyle(document.getElementById('turn')).display !== 'none');
    check('held upright, the page asks to turn the phone', turn);
    await page.screenshot({ path: path.join(outDir, 'web-portrait.png') });

    // --- A 4:3 screen -----------------------------------------------------------------------
    await page.setViewport({ ...phone, width: 960, height: 720, deviceScaleFactor: 1 });
    await frames(10);
    const tablet = picture(await screenshot('web-4x3.png'));
    check('the 4:3 screen is drawn', tablet.colours > 40, `${tablet.colours} colours`);
} catch (e) {
    problems.push(`the run stopped: ${e.stack || e}`);
    await page.screenshot({ path: path.join(outDir, 'web-failure.png') }).catch(() => {});
}
check('the console is free of errors and warnings', !problems.some((p) => p.startsWith('console')));

// --- Figures ---------------------------------------------------------------------------------
const sizes = {};
for (const f of ['nightmaze.wasm', 'nightmaze.data', 'nightmaze.js', 'index.html']) {
    const bytes = fs.readFileSync(path.join(pageDir, f));
    sizes[f] = { raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
}
figures.downloadGzip = Object.values(sizes).reduce((a, s) => a + s.gzip, 0);
figures.sizes = sizes;
fs.writeFileSync(path.join(outDir, 'web-figures.json'), JSON.stringify(figures, null, 2));
fs.writeFileSync(path.join(outDir, 'web-console.txt'), consoleLines.join('\n') + '\n');
const mb = (b) => (b / 1e6).toFixed(2);
console.log(`web figures: download ${mb(figures.downloadGzip)} MB gzip (wasm ` +
            `${mb(sizes['nightmaze.wasm'].gzip)}, data ${mb(sizes['nightmaze.data'].gzip)}); ` +
            `first frame ${Math.round(figures.firstFrameMs)} ms after load; Play to the maze ` +
            `${Math.round(figures.playToMazeMs)} ms; maze frame: work ${figures.frameWorkMs?.toFixed(1)} ms, ` +
            `interval ${figures.frameIntervalMs?.toFixed(1)} ms`);

await browser.close();
server.close();
for (const p of problems) {
    console.log(`problem: ${p}`);
}
console.log(`${passed} passed, ${problems.length} failed`);
process.exit(problems.length ? 1 : 0);
