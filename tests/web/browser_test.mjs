// The browser build played in headless chromium as a child plays it on a phone: the splash, the
// menu, a touch on play, the loading screen, stage 1 and the shovel dragged by a finger onto
// the first hole; then the page at other sizes and held upright; then a consent answer that
// survives a reload, and the exit dialog's yes that starts the page again. The game is read
// through the page's hooks (Module.spud: dump, locate, scene, log), as the driver's scripts
// read it.
//   node tests/web/browser_test.mjs SITE_DIR [SHOTS_DIR]
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { serve } from '../../web/serve.mjs';
import { launch, waitFor } from './browser.mjs';

const [site, shotsArg] = process.argv.slice(2);
if (!site) {
  console.error('usage: node tests/web/browser_test.mjs SITE_DIR [SHOTS_DIR]');
  process.exit(2);
}
const shots = shotsArg ? resolve(shotsArg) : null;
if (shots) mkdirSync(shots, { recursive: true });

const phone = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };
let passed = 0, failed = 0;

async function step(name, body) {
  const t0 = Date.now();
  try {
    await body();
    passed++;
    console.log(`ok   ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (err) {
    failed++;
    console.log(`FAIL ${name}: ${err.stack || err}`);
    throw err;
  }
}

async function shot(page, name) {
  if (shots) await page.screenshot({ path: join(shots, `${name}.png`) });
}

// The game's log so far, gathered from the page's ring as the test goes.
function logReader(page) {
  const lines = [];
  let next = 0;
  return {
    lines,
    async poll() {
      const got = await page.evaluate((from) => Module.spud.logSince(from), next);
      next = got.next;
      lines.push(...got.lines);
      return lines;
    },
    async waitForLine(text, seconds) {
      const end = Date.now() + seconds * 1000;
      for (;;) {
        await this.poll();
        const found = lines.find((l) => l.includes(text));
        if (found) return found;
        if (Date.now() > end) throw new Error(`no log line "${text}" within ${seconds} s; last lines: ${lines.slice(-8).join(' | ')}`);
        await new Promise((ok) => setTimeout(ok, 100));
      }
    },
  };
}

const sceneIs = (n) => (window.Module?.spud && Module.spud.scene()?.name === n ? Module.spud.scene() : null);
const locate = (page, name) => page.evaluate((n) => Module.spud.locate(n), name);
const dump = (page, name) => page.evaluate((n) => Module.spud.dump(n), name);

// A finger pressed at `from`, moved to `to` in small steps over about half a second, lifted.
async function fingerDrag(page, from, to) {
  await page.touchscreen.touchStart(from.x, from.y);
  const steps = 20;
  for (let i = 1; i <= steps; i++) {
    await page.touchscreen.touchMove(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    await new Promise((ok) => setTimeout(ok, 25));
  }
  await page.touchscreen.touchEnd();
}

const { server, url } = await serve(site);
const browser = await launch();
const problems = [];
try {
  const page = await browser.newPage();
  page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
  page.on('console', (msg) => {
    // The game's own error lines are checked in its log; anything else the page says is a fault.
    if (msg.type() === 'error' && !/^\d+\.\d{3} error /.test(msg.text())) problems.push(`console: ${msg.text()}`);
  });
  await page.setViewport(phone);
  const log = logReader(page);

  await step('the page loads and draws the splash at the phone\'s pixel ratio', async () => {
    await page.goto(`${url}?--offline&--seed=7`);
    await waitFor(page, 'the first frame', 60, () => document.body.dataset.firstFrame);
    const look = await page.evaluate(() => ({
      cover: document.getElementById('start').hidden,
      canvas: [Module.canvas.width, Module.canvas.height],
      scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight],
      touchAction: getComputedStyle(Module.canvas).touchAction,
      scene: Module.spud.scene(),
    }));
    assert.equal(look.cover, true, 'the progress cover is gone');
    assert.deepEqual(look.canvas, [844 * 2, 390 * 2], 'the canvas is sharp at the device pixel ratio');
    assert.deepEqual(look.scroll, [844, 390], 'nothing scrolls');
    assert.equal(look.touchAction, 'none');
    assert.equal(look.scene.scene, 0);
    await shot(page, 'splash-844x390');
  });

  await step('the menu comes and play answers a finger', async () => {
    await waitFor(page, 'the main menu', 40, sceneIs, 'mainmenu');
    await new Promise((ok) => setTimeout(ok, 3000));  // the intro brings the buttons in
    await shot(page, 'menu-844x390');
    const play = await locate(page, 'play');
    assert.ok(play, 'the menu has its play button');
    await page.touchscreen.tap(play.x, play.y);
    await waitFor(page, 'the loading screen', 10, sceneIs, 'loading');
    await shot(page, 'loading-844x390');
  });

  await step('stage 1 comes after the loading screen, and the shovel is offered', async () => {
    await waitFor(page, 'stage 1', 30, () => window.Module?.spud && Module.spud.scene()?.scene === 2);
    await waitFor(page, 'the shovel ready to drag', 20,
      () => (Module.spud.dump('showel')?.behaviours || []).includes('s1_Drag1'));
    await new Promise((ok) => setTimeout(ok, 700));  // its bounce settles
    await shot(page, 'stage1-844x390');
  });

  await step('a finger drags the shovel onto the first hole and it digs', async () => {
    // A hole is there to see once dug (it fades in), and its clod of earth flies off.
    assert.equal((await dump(page, 'dig1')).color[3], 0, 'the first hole is not dug yet');
    const clod = (await dump(page, 'mud1')).position;
    const from = await locate(page, 'showel');
    const hole = await locate(page, 'dig1');
    const box = await page.evaluate(() => Module.canvas.getBoundingClientRect().toJSON());
    // The blade goes over the hole: the tool's collider one world unit (a sixth of the view's
    // height) above it, as the driver's stage 1 script drags it.
    await fingerDrag(page, from, { x: hole.x, y: hole.y - box.height / 6 });
    await waitFor(page, 'the first hole dug', 5, () => Module.spud.dump('dig1').color[3] === 1);
    await waitFor(page, 'the clod thrown out of the hole', 5,
      (at) => Module.spud.dump('mud1').position[0] < at[0] - 0.5, clod);
    await waitFor(page, 'the shovel to come back for the second hole', 10,
      () => Module.spud.dump('dig2').collider.enabled);
    await shot(page, 'stage1-dug-844x390');
    await log.poll();
    // Offline, the ad manager reports ads it cannot load, as on the desktop; nothing else errs.
    const errors = log.lines.filter((l) => / error /.test(l) && !/\bad\d?\b/i.test(l));
    assert.deepEqual(errors, [], 'no error line but the offline ads\'');
  });

  await step('the canvas follows resizes and turns of the phone', async () => {
    for (const [w, h] of [[1280, 720], [1024, 768]]) {
      // (A change of isMobile or hasTouch would reload the page: the same game goes on here.)
      await page.setViewport({ ...phone, width: w, height: h, deviceScaleFactor: 1 });
      await waitFor(page, `the canvas at ${w}x${h}`, 5, (cw, ch) =>
        Module.canvas.width === cw && Module.canvas.height === ch, w, h);
      assert.equal((await page.evaluate(() => Module.spud.scene())).scene, 2, 'still in stage 1');
      await new Promise((ok) => setTimeout(ok, 300));
      await shot(page, `stage1-${w}x${h}`);
    }
    await page.setViewport({ ...phone, width: 390, height: 844, isLandscape: false });
    await waitFor(page, 'the turn-the-phone picture', 5,
      () => getComputedStyle(document.getElementById('turn')).display === 'flex');
    await shot(page, 'portrait-390x844');
    await page.setViewport(phone);
    await waitFor(page, 'the picture gone in landscape', 5,
      () => getComputedStyle(document.getElementById('turn')).display === 'none');
  });

  await step('a consent answer given by touch survives a reload', async () => {
    const consent = await browser.newPage();
    consent.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
    await consent.setViewport(phone);
    const clog = logReader(consent);
    await consent.goto(`${url}?--ads-consent=required&--seed=3`);
    await clog.waitForLine('gathering consent.', 60);
    await new Promise((ok) => setTimeout(ok, 1500));
    await clog.poll();
    assert.ok(!clog.lines.some((l) => l.includes('consent updated')), 'the form waits for the grown-up');
    await shot(consent, 'consent-844x390');
    // "Yes, that's fine" sits at (448, 576) of the 1280x720 layout.
    const box = await consent.evaluate(() => Module.canvas.getBoundingClientRect().toJSON());
    await consent.touchscreen.tap(box.x + box.width * 448 / 1280, box.y + box.height * 576 / 720);
    await clog.waitForLine('consent updated: Obtained', 10);
    await waitFor(consent, 'the answer stored in IndexedDB', 10, () => new Promise((ok) => {
      const open = indexedDB.open('/persist');
      open.onsuccess = () => {
        const db = open.result;
        const keys = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
        keys.onsuccess = () => ok(keys.result.some((k) => String(k).endsWith('/settings.json')));
        keys.onerror = () => ok(false);
      };
      open.onerror = () => ok(false);
    }));

    await consent.reload();
    const again = logReader(consent);
    await again.waitForLine('gathering consent.', 60);
    await again.waitForLine('consent updated: Obtained', 10);  // kept: no form, no touch
    const kept = await consent.evaluate(() => Module.FS.readFile('/persist/spudworks/settings.json', { encoding: 'utf8' }));
    assert.match(kept, /"adsAnswer":"given"/);
    await consent.close();
  });

  await step('the exit dialog\'s yes takes the player back to the page\'s start', async () => {
    const quit = await browser.newPage();
    quit.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
    await quit.setViewport(phone);
    await quit.goto(`${url}?--scene=mainmenu&--offline`);
    await waitFor(quit, 'the main menu', 40, sceneIs, 'mainmenu');
    await new Promise((ok) => setTimeout(ok, 3000));  // the intro brings the buttons in
    await quit.keyboard.press('Escape');  // the back key
    // The dialog slides in from the right to the middle of the screen with an elastic ease
    // that swings through the middle before it settles: tapping on the swing would miss.
    await waitFor(quit, 'the exit dialog in view', 10,
      () => Math.abs(Module.spud.dump('pop')?.position?.[0] ?? 99) < 0.05);
    await new Promise((ok) => setTimeout(ok, 1600));  // the slide takes 1.5 s of game time
    await waitFor(quit, 'the exit dialog at rest', 10,
      () => Math.abs(Module.spud.dump('pop')?.position?.[0] ?? 99) < 0.001);
    const yes = await locate(quit, 'popYes');
    const reloaded = quit.waitForNavigation({ timeout: 20000 });
    await quit.touchscreen.tap(yes.x, yes.y);
    await reloaded;
    await waitFor(quit, 'the first frame after quitting', 60, () => document.body.dataset.firstFrame);
    // A new game from the address's own start (here the menu, as the address asks).
    assert.equal((await quit.evaluate(() => Module.spud.scene())).name, 'mainmenu');
    await quit.close();
  });

  assert.deepEqual(problems, [], 'the page reported no errors');
} catch (err) {
  if (!failed) console.log(`FAIL ${err.stack || err}`);
  failed++;
} finally {
  await browser.close();
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
