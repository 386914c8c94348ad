// Plays the browser build (build/web, made by scripts/web) in Debian's headless Chromium
// with real touch events, and prints one summary line:
//   web: 9/9 checks passed (wasm 3.2 MB, data 4.9 MB, first frame 0.4 s)
// The checks: the menu is drawn; a swipe moves the runner to another lane; the sound starts
// at the first touch and not before; the page hidden pauses the run; a write the browser
// refuses is logged and the game plays on; a run ends and its "Best Score" is still there
// after a reload (IndexedDB); a damaged saved file is moved aside once and for good; no
// live page logs an error (console or game log); the recorded scenario scripts give, run
// headless in the page, the same snapshots as the desktop binary (or, without one, as their
// recordings).
//
// Settings (environment): BRISKO_WEB_DIR (the page, default build/web), BRISKO_CHROMIUM
// (default: chromium on PATH, else /usr/bin/chromium), BRISKO_DESKTOP (the desktop binary;
// default build/default/app/brisko when it exists), BRISKO_WEB_SCRIPTS (the recorded
// scripts to compare, comma-separated names; default all of tests/golden).
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import puppeteer from 'puppeteer-core';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const WEB = process.env.BRISKO_WEB_DIR || path.join(ROOT, 'build', 'web');
const GOLDEN = path.join(ROOT, 'tests', 'golden');
const PAGE_TIMEOUT_MS = 60000;
// The phone the page is shown on: portrait, touch, the reference layout's shape.
const VIEWPORT = {width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true};

function findChromium() {
  if (process.env.BRISKO_CHROMIUM) return process.env.BRISKO_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    const p = path.join(dir, 'chromium');
    if (dir && fs.existsSync(p)) return p;
  }
  return '/usr/bin/chromium';
}

function findDesktop() {
  if (process.env.BRISKO_DESKTOP) return process.env.BRISKO_DESKTOP;
  const p = path.join(ROOT, 'build', 'default', 'app', 'brisko');
  return fs.existsSync(p) ? p : null;
}

// A static server for the page on 127.0.0.1 (the test needs no other program).
function serve(dir) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://page').pathname);
    const file = path.join(dir, rel.endsWith('/') ? rel + 'index.html' : rel);
    if (!file.startsWith(dir)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
      res.end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The recorded scripts' files, as the page's file system gets them (/golden/NAME).
function goldenFiles() {
  const files = {};
  for (const name of fs.readdirSync(GOLDEN)) {
    if (/\.(script|blocks)$/.test(name)) files['/golden/' + name] = fs.readFileSync(path.join(GOLDEN, name), 'utf8');
  }
  return files;
}

// The flags on a script's first line ("# args: ..."), block files found in `blocksDir`.
function scriptArgs(scriptPath, blocksDir) {
  const first = fs.readFileSync(scriptPath, 'utf8').split('\n')[0];
  const marker = '# args:';
  if (!first.startsWith(marker)) return null;
  const words = first.slice(marker.length).trim().split(/\s+/);
  return words.map((w, i) => (i > 0 && words[i - 1] === '--test-blocks' ? blocksDir + '/' + w : w));
}

class Session {
  constructor(browser, base) {
    this.browser = browser;
    this.base = base;
    this.errors = [];  // console errors, uncaught exceptions and game errors of the live pages
  }

  // Closes a page after reading the game's last log lines; a live page's error lines count.
  async close(page) {
    await snapshot(page).then((s) => s && page.logLines.push(...s.log)).catch(() => {});
    if (page.live) this.errors.push(...page.logLines.filter((l) => l.startsWith('[error] ')).map((l) => 'game: ' + l));
    await page.close();
  }

  // Opens the page with these program arguments and the recorded scripts' files.
  // `before` runs in the page before its own scripts (a test's stand-in for a browser part).
  async open(args, {live = true, before = null} = {}) {
    const page = await this.browser.newPage();
    page.live = live;
    await page.setViewport(VIEWPORT);
    const files = goldenFiles();
    await page.evaluateOnNewDocument((f) => {
      window.briskoFiles = f;
    }, files);
    if (before) await page.evaluateOnNewDocument(before);
    if (live) {
      page.on('console', (m) => {
        if (m.type() === 'error') this.errors.push('console: ' + m.text());
      });
      page.on('pageerror', (e) => this.errors.push('page: ' + e.message));
    }
    page.on('requestfailed', (r) => this.errors.push('request failed: ' + r.url()));
    const query = args.map((a) => 'arg=' + encodeURIComponent(a)).join('&');
    await page.goto(this.base + (query ? '?' + query : ''), {waitUntil: 'load'});
    page.touch = await page.createCDPSession();
    page.logLines = [];
    return page;
  }
}

async function snapshot(page) {
  return page.evaluate(() => (window.Module && Module.briskoSnapshot ? Module.briskoSnapshot() : null));
}

// Waits until `test(snapshot)` holds; returns that snapshot, or throws naming `what`.
async function waitFor(page, what, test, timeoutMs = PAGE_TIMEOUT_MS) {
  const end = Date.now() + timeoutMs;
  let last = null;
  for (;;) {
    const exit = await page.evaluate(() => window.Module && Module.briskoExitStatus);
    if (exit !== undefined && exit !== null) throw new Error(`the game ended (status ${exit}) before ${what}`);
    last = await snapshot(page).catch(() => null);
    if (last) page.logLines.push(...last.log);
    if (last && test(last)) return last;
    if (Date.now() > end) {
      const state = last ? `scene ${last.scene.name}, state ${last.gameState}, frame ${last.frame}` : 'no snapshot';
      const log = page.logLines.slice(-6).join(' / ');
      throw new Error(`timed out waiting for ${what} (${state}; last log lines: ${log})`);
    }
    await sleep(100);
  }
}

async function touch(page, type, x, y) {
  await page.touch.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: type === 'touchEnd' ? [] : [{x, y, id: 1, radiusX: 1, radiusY: 1, force: 1}],
  });
}

// A press and a release in one frame count as the press only: each step waits a few frames.
async function tap(page, x, y) {
  await touch(page, 'touchStart', x, y);
  await sleep(120);
  await touch(page, 'touchEnd', x, y);
  await sleep(120);
}

async function swipe(page, x0, y0, x1, y1) {
  await touch(page, 'touchStart', x0, y0);
  await sleep(60);
  for (let i = 1; i <= 4; ++i) {
    await touch(page, 'touchMove', x0 + ((x1 - x0) * i) / 4, y0 + ((y1 - y0) * i) / 4);
    await sleep(30);
  }
  await touch(page, 'touchEnd', x1, y1);
  await sleep(120);
}

// How the page's picture looks: the share of pixels that are not near black, and how many
// colours it has (a drawn menu has hundreds; a blank or single-colour canvas a few).
async function pictureStats(page) {
  const png = await page.screenshot({encoding: 'base64'});
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, img.width, img.height).data;
    const colours = new Set();
    let lit = 0;
    for (let i = 0; i < px.length; i += 4) {
      if (px[i] + px[i + 1] + px[i + 2] > 60) ++lit;
      colours.add((px[i] >> 3) * 1024 + (px[i + 1] >> 3) * 32 + (px[i + 2] >> 3));
    }
    return {lit: lit / (px.length / 4), colours: colours.size};
  }, png);
}

async function checkMenu(session, figures) {
  const page = await session.open([]);
  await page.waitForFunction(() => window.Module && Module.briskoFirstFrameMs !== undefined, {timeout: PAGE_TIMEOUT_MS});
  figures.firstFrameMs = await page.evaluate(() => Module.briskoFirstFrameMs);
  const s = await waitFor(page, 'the main menu', (s) => s.scene.name === 'Main Menu' && s.frame > 30);
  const pic = await pictureStats(page);
  await session.close(page);
  if (pic.lit < 0.5 || pic.colours < 64)
    throw new Error(`the menu is not drawn: ${Math.round(pic.lit * 100)}% lit, ${pic.colours} colours`);
  return `scene ${s.scene.name}, ${pic.colours} colours`;
}

async function checkSwipe(session) {
  const page = await session.open(['--scene', '1', '--seed', '5', '--test-blocks', '/golden/free.blocks']);
  await waitFor(page, 'the run scene', (s) => s.runner !== null && s.frame > 10);
  const cx = VIEWPORT.width / 2, cy = VIEWPORT.height * 0.6;
  await tap(page, cx, cy);
  const before = await waitFor(page, 'the run to start', (s) => s.gameState === 'Playing');
  // The runner may be busy (in the air, or already changing lane) when a swipe lands; a
  // few swipes, each way in turn, must move it at least once.
  let after = null;
  for (let i = 0; i < 3 && !after; ++i) {
    const dx = i % 2 === 0 ? 60 : -60;
    await swipe(page, cx - dx, cy, cx + dx, cy);
    after = await waitFor(page, 'a lane change', (s) => s.runner && s.runner.currentLane !== before.runner.currentLane,
                          1500).catch((e) => (i === 2 ? Promise.reject(e) : null));
  }
  await session.close(page);
  return `lane ${before.runner.currentLane} -> ${after.runner.currentLane}`;
}

async function checkBestScoreKept(session) {
  const args = ['--scene', '1', '--seed', '3', '--test-blocks', '/golden/train.blocks'];
  const page = await session.open(args);
  await waitFor(page, 'the run scene', (s) => s.runner !== null && s.frame > 10);
  await tap(page, VIEWPORT.width / 2, VIEWPORT.height * 0.6);
  const over = await waitFor(page, 'the run to end', (s) => s.gameState === 'GameOver');
  const best = over.prefs['Best Score'];
  if (!(best > 0)) throw new Error(`the run ended without a best score (prefs ${JSON.stringify(over.prefs)})`);
  // The write to IndexedDB runs in the background; a reload before it ends would lose it.
  await page.waitForFunction(() => !Module.briskoSaving, {timeout: 10000});
  await page.reload({waitUntil: 'load'});
  const again = await waitFor(page, 'the reloaded page', (s) => s.frame > 0);
  await session.close(page);
  if (again.prefs['Best Score'] !== best)
    throw new Error(`"Best Score" was ${best} before the reload and ${again.prefs['Best Score']} after it`);
  return `"Best Score" ${best} kept`;
}

// The page hidden (the phone's home screen, its screen turned off) pauses the run, which
// stays paused when the page is shown again. A phone may hide the page without taking the
// window's focus, which SDL would report on its own, so the page is hidden here alone.
async function checkHiddenPauses(session) {
  const page = await session.open(['--scene', '1', '--seed', '5', '--test-blocks', '/golden/free.blocks']);
  await waitFor(page, 'the run scene', (s) => s.runner !== null && s.frame > 10);
  await tap(page, VIEWPORT.width / 2, VIEWPORT.height * 0.6);
  await waitFor(page, 'the run to start', (s) => s.gameState === 'Playing' && s.timeScale > 0);
  const setHidden = (hidden) => page.evaluate((h) => {
    if (h) {
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
      Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  const paused = await waitFor(page, 'the run to pause', (s) => s.timeScale === 0, 5000);
  await setHidden(false);
  await sleep(500);
  const later = await snapshot(page);
  await session.close(page);
  if (later.timeScale !== 0 || later.gameTime !== paused.gameTime)
    throw new Error(`the run went on after the page was shown again (time scale ${later.timeScale})`);
  return `paused at ${paused.gameTime.toFixed(1)} s of game time`;
}

// The state of the page's sound ('none' while it has not been opened).
async function soundState(page) {
  return page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
}

// Browsers start a page's sound only in answer to the player, so the game opens it at the
// first touch: none before it, running after it.
async function checkSound(session) {
  const page = await session.open(['--scene', '1', '--seed', '5', '--test-blocks', '/golden/free.blocks']);
  await waitFor(page, 'the run scene', (s) => s.runner !== null && s.frame > 10);
  const before = await soundState(page);
  await tap(page, VIEWPORT.width / 2, VIEWPORT.height * 0.6);
  let after = before;
  for (let i = 0; i < 30 && after !== 'running'; ++i) {
    await sleep(100);
    after = await soundState(page);
  }
  await session.close(page);
  if (before !== 'none' || after !== 'running')
    throw new Error(`the sound was ${before} before the first touch and ${after} after it`);
  return 'opened at the first touch';
}

// IndexedDB refusing every write (a full disk, a private window): the run's score is kept
// in memory, the refusal is an error line, and the game goes on.
async function checkRefusedWrite(session) {
  const args = ['--scene', '1', '--seed', '3', '--test-blocks', '/golden/train.blocks'];
  const page = await session.open(args, {
    live: false,
    before: () => {
      IDBObjectStore.prototype.put = function() {
        throw new DOMException('the test refuses the write', 'QuotaExceededError');
      };
    },
  });
  await waitFor(page, 'the run scene', (s) => s.runner !== null && s.frame > 10);
  await tap(page, VIEWPORT.width / 2, VIEWPORT.height * 0.6);
  const over = await waitFor(page, 'the run to end', (s) => s.gameState === 'GameOver');
  const refused = '[error] prefs: the browser did not keep the saved data';
  const logged = await waitFor(page, 'the refusal to be logged', () => page.logLines.some((l) => l.startsWith(refused)),
                               10000);
  const later = await waitFor(page, 'the game to go on', (s) => s.frame > logged.frame + 30);
  await session.close(page);
  if (!(over.prefs['Best Score'] > 0) || later.prefs['Best Score'] !== over.prefs['Best Score'])
    throw new Error(`"Best Score" was ${over.prefs['Best Score']} at the end and ${later.prefs['Best Score']} later`);
  return `logged; "Best Score" ${later.prefs['Best Score']} kept in memory`;
}

// A saved file the store cannot read is moved aside and a fresh one started, as on the
// desktop; the repair itself must reach IndexedDB, or every visit finds the damage again.
async function checkDamagedFile(session) {
  const page = await session.open(['--scene', '1', '--seed', '3'], {live: false});
  const url = page.url();
  const saved = () => page.waitForFunction(() => !Module.briskoSaving, {timeout: 10000});
  const damaged = () => page.logLines.filter((l) => l.includes('prefs.db is damaged')).length;
  await waitFor(page, 'the run scene', (s) => s.frame > 10);
  await saved();
  // The game sees the file change and writes it to IndexedDB as it is.
  await page.evaluate(() => FS.writeFile('/home/web_user/.local/share/brisko/prefs.db', 'not a database '.repeat(64)));
  await sleep(300);
  await saved();
  await page.goto(url, {waitUntil: 'load'});
  const repaired = await waitFor(page, 'the second visit', (s) => s.frame > 10);
  await saved();
  if (damaged() !== 1 || Object.keys(repaired.prefs).length !== 0)
    throw new Error(`the second visit logged ${damaged()} damaged file(s) and has prefs ${JSON.stringify(repaired.prefs)}`);
  await page.goto(url, {waitUntil: 'load'});
  await waitFor(page, 'the third visit', (s) => s.frame > 10);
  const files = await page.evaluate(() => FS.readdir('/home/web_user/.local/share/brisko').filter((f) => f.includes('damaged')));
  await session.close(page);
  if (damaged() !== 1 || files.join() !== 'prefs.db.damaged-1')
    throw new Error(`the repair was not kept: ${damaged()} damaged file(s) logged, set aside: ${files.join(', ')}`);
  return `moved to ${files[0]}, a fresh store kept`;
}

async function runInPage(session, args) {
  const page = await session.open(args, {live: false});
  await page.waitForFunction(() => window.Module && Module.briskoExitStatus !== undefined, {timeout: 5 * PAGE_TIMEOUT_MS});
  const status = await page.evaluate(() => Module.briskoExitStatus);
  const out = status === 0 ? await page.evaluate(() => Module.briskoReadFile('/out.jsonl')) : null;
  await page.close();
  if (status !== 0) throw new Error(`the page's headless run ended with status ${status} (${args.join(' ')})`);
  return out;
}

async function checkSameAsDesktop(session) {
  const desktop = findDesktop();
  const wanted = process.env.BRISKO_WEB_SCRIPTS ? process.env.BRISKO_WEB_SCRIPTS.split(',') : null;
  const names = fs.readdirSync(GOLDEN)
                    .filter((n) => n.endsWith('.script'))
                    .map((n) => n.slice(0, -'.script'.length))
                    .filter((n) => !wanted || wanted.includes(n))
                    .sort();
  const differ = [];
  for (const name of names) {
    const common = ['--headless', '--prefs', ':memory:'];
    const webArgs = [...common, ...scriptArgs(path.join(GOLDEN, name + '.script'), '/golden'), '--script',
                     `/golden/${name}.script`, '--dump', '/out.jsonl'];
    const web = await runInPage(session, webArgs);
    let want;
    if (desktop) {
      const out = path.join(os.tmpdir(), `brisko-web-${process.pid}-${name}.jsonl`);
      const r = spawnSync(desktop, [...common, ...scriptArgs(path.join(GOLDEN, name + '.script'), GOLDEN), '--script',
                                    path.join(GOLDEN, name + '.script'), '--dump', out]);
      if (r.status !== 0) throw new Error(`${desktop} failed on ${name}: ${r.stderr}`);
      want = fs.readFileSync(out, 'utf8');
      fs.rmSync(out);
    } else {
      want = fs.readFileSync(path.join(GOLDEN, name + '.jsonl'), 'utf8');
    }
    if (web === want) continue;
    const w = web.split('\n'), d = want.split('\n');
    let line = 0;
    while (line < w.length && w[line] === d[line]) ++line;
    let field = '';
    try {
      const a = JSON.parse(w[line]), b = JSON.parse(d[line]);
      field = Object.keys(b).filter((k) => JSON.stringify(a[k]) !== JSON.stringify(b[k])).join(', ');
    } catch {
      field = 'the line count';
    }
    differ.push(`${name}: snapshot ${line + 1} differs (${field})`);
  }
  if (!names.length) throw new Error(`no recorded script to compare in ${GOLDEN}` + (wanted ? ` named ${wanted}` : ''));
  if (differ.length) throw new Error(differ.join('; '));
  return `${names.length} scripts, as ${desktop ? 'the desktop binary' : 'the recordings'}`;
}

// In this order: the error check counts the pages opened before it.
const CHECKS = [
  ['the menu is drawn', checkMenu],
  ['a swipe changes lane', checkSwipe],
  ['the first touch starts the sound', checkSound],
  ['hiding the page pauses the run', checkHiddenPauses],
  ['a refused write is logged and the game goes on', checkRefusedWrite],
  ['a run\'s "Best Score" survives a reload', checkBestScoreKept],
  ['a damaged saved file is set aside for good', checkDamagedFile],
  ['no page logs an error', async (session) => {
     if (session.errors.length) throw new Error(session.errors.slice(0, 5).join(' | '));
     return 'none';
   }],
  ['the same scripts give the same snapshots as the desktop', checkSameAsDesktop],
];

async function main() {
  if (!fs.existsSync(path.join(WEB, 'brisko.wasm'))) {
    console.log(`web: 0/0 checks run (no page in ${WEB}: run scripts/web)`);
    process.exit(1);
  }
  const server = await serve(WEB);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brisko-chromium-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
                '--disable-quic', `--user-data-dir=${profile}`];
  // A phone's rule for sound (only in answer to the player), which a desktop may relax.
  args.push('--autoplay-policy=user-gesture-required');
  // Chromium's sandbox cannot start as root; anyone else keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: findChromium(), headless: true, args, protocolTimeout: 600000});
  const session = new Session(browser, base);
  const figures = {};
  let passed = 0;
  for (const [name, run] of CHECKS) {
    try {
      const detail = await run(session, figures);
      ++passed;
      console.log(`  ok   ${name}: ${detail}`);
    } catch (e) {
      console.log(`  FAIL ${name}: ${e.message}`);
    }
  }
  await browser.close();
  server.close();
  fs.rmSync(profile, {recursive: true, force: true});
  const mb = (f) => (fs.statSync(path.join(WEB, f)).size / 1048576).toFixed(1) + ' MB';
  const first = figures.firstFrameMs !== undefined ? (figures.firstFrameMs / 1000).toFixed(1) + ' s' : 'none';
  console.log(`web: ${passed}/${CHECKS.length} checks passed (wasm ${mb('brisko.wasm')}, data ${mb('brisko.data')}, ` +
              `first frame ${first})`);
  process.exit(passed === CHECKS.length ? 0 : 1);
}

main().catch((e) => {
  console.log(`web: 0/${CHECKS.length} checks passed (${e.message})`);
  process.exit(1);
});
