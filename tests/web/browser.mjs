// Debian's chromium, headless, driven through the DevTools protocol (puppeteer-core), for the
// browser build's test and benchmark. The browser is found on PATH or in $SPUD_CHROMIUM.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

function findChromium() {
  if (process.env.SPUD_CHROMIUM) return process.env.SPUD_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('chromium is not installed (Debian: apt-get install chromium), or set SPUD_CHROMIUM');
}

// A new headless browser with an empty profile of its own; close() ends it and removes the
// profile. WebGL runs on SwiftShader (no GPU here); nothing reaches the network.
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'spudworks-chromium-'));
  const args = [
    '--enable-unsafe-swiftshader', '--disable-gpu-sandbox', '--no-first-run', '--disable-quic',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-default-apps', '--mute-audio', '--autoplay-policy=user-gesture-required',
  ];
  // Chromium refuses to start as root with its sandbox on; users of the game are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, userDataDir: profile, args,
    protocolTimeout: 120000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Polls `probe` (run in the page) every 100 ms until it returns something truthy; that value,
// or an error naming `what` after `seconds`.
export async function waitFor(page, what, seconds, probe, ...args) {
  const end = Date.now() + seconds * 1000;
  let last;
  for (;;) {
    try {
      last = await page.evaluate(probe, ...args);
      if (last) return last;
    } catch (err) {
      last = err.message;  // the page may be between loads
    }
    if (Date.now() > end) throw new Error(`timed out after ${seconds} s waiting for ${what} (last: ${JSON.stringify(last)})`);
    await new Promise((ok) => setTimeout(ok, 100));
  }
}
