// SPDX-License-Identifier: GPL-3.0-or-later
// The page in a real browser: Debian's chromium driven by playwright-core, the page served from
// build-web/ on this machine's loopback. A user's way through it (a picture, the conditions, the
// downloads) must give the native batch command's bytes; the page speaks both languages.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { readPng, largestDifference } from './png.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = path.resolve(root, process.env.OMBRELO_BUILD || 'build');
const web = path.resolve(root, process.env.OMBRELO_WEB || 'build-web');
const batch = path.join(build, 'bin', 'ombrelo-batch');
const samples = path.join(root, 'samples');
const umbrella = path.join(samples, 'umbrella.jpg');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css',
  '.json': 'application/json', '.png': 'image/png' };
let server, base, browser;

before(async () => {
  server = http.createServer((request, response) => {
    const file = path.join(web, decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html');
    if (!file.startsWith(web) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({ executablePath: process.env.OMBRELO_CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// The batch command's output for the same picture and conditions, from an empty settings file.
function native(output, args) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ombrelo-page-'));
  try {
    fs.writeFileSync(path.join(dir, 'ombrelo.ini'), '');
    execFileSync(batch, ['--settings', path.join(dir, 'ombrelo.ini'), '--fragments', samples, '-o', path.join(dir, output), ...args, umbrella],
      { stdio: ['ignore', 'pipe', 'pipe'] });
    return fs.readFileSync(path.join(dir, output));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function openPage(locale) {
  const context = await browser.newContext({ locale, acceptDownloads: true, viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(base);
  await page.waitForSelector('body[data-ready="1"]');
  return { context, page, errors };
}

async function downloaded(page, button) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  const file = await download.path();
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(file) };
}

test('the sample picture into punch data and a drawing, the batch command\'s bytes', async () => {
  const { context, page, errors } = await openPage('en-GB');
  try {
    await page.setInputFiles('#picture', umbrella);
    await page.fill('#width', '1500');
    await page.fill('#height', '1000');
    await page.fill('#pitch', '10');
    await page.selectOption('#layout', 'honeycomb');
    await page.selectOption('#order', 'shortest');
    await page.fill('#dieDescription', 'D8.0');
    await page.fill('#dieCommand', 'T51');
    await page.click('#dieAdd');
    const args = ['--width', '1500', '--height', '1000', '--pitch', '10', '--honeycomb', '--die', 'D5.0=T50', '--die', 'D8.0=T51'];

    // The live preview: the desktop's pixels for the same sheet and view.
    await page.waitForFunction(() => document.getElementById('preview').dataset.shows === '1500|1000|10|true|D5.0=T50 D8.0=T51|false');
    const shown = await page.evaluate(() => {
      const canvas = document.getElementById('preview');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      return { width: canvas.width, height: canvas.height, rgba: Array.from(data) };
    });
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ombrelo-page-'));
    try {
      fs.writeFileSync(path.join(dir, 'ombrelo.ini'), '');
      execFileSync(batch, ['--settings', path.join(dir, 'ombrelo.ini'), '--preview', path.join(dir, 'p.png'), '--preview-size', '800x600',
        ...args, umbrella], { stdio: ['ignore', 'pipe', 'pipe'] });
      const desktop = readPng(fs.readFileSync(path.join(dir, 'p.png')));
      assert.ok(largestDifference(shown, desktop) <= 1, `the preview differs from the desktop's by ${largestDifference(shown, desktop)}`);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }

    const nct = await downloaded(page, '#makeNct');
    assert.equal(nct.name, 'umbrella.nct');
    assert.ok(nct.bytes.equals(native('out.nct', [...args, '--order', 'shortest'])), 'the punch data differs from the batch command\'s');
    const dxf = await downloaded(page, '#makeDxf');
    assert.equal(dxf.name, 'umbrella.dxf');
    assert.ok(dxf.bytes.equals(native('out.dxf', args)), 'the DXF differs from the batch command\'s');
    const dies = await downloaded(page, '#makeDiesDxf');
    assert.ok(dies.bytes.equals(native('out.dxf', [...args, '--dxf-holes', 'dies'])), 'the dies\' DXF differs');

    assert.match(await page.textContent('#report'), /Hits|hits/);
    assert.deepEqual(errors, []);
    await page.screenshot({ path: path.join(web, 'screenshot-en.png'), fullPage: true });
  } finally {
    await context.close();
  }
});

test('the page in Japanese and in English, kept across a reload; a damaged picture told as the desktop tells it', async () => {
  const { context, page, errors } = await openPage('ja-JP');
  try {
    assert.equal(await page.textContent('option[value="honeycomb"]'), 'ハチの巣配置');
    assert.equal(await page.textContent('#makeNct'), 'パンチデータ');
    await page.setInputFiles('#picture', { name: 'cut.jpg', mimeType: 'image/jpeg', buffer: fs.readFileSync(umbrella).subarray(0, 4000) });
    await page.fill('#width', '500');
    await page.click('#makeNct');
    await page.waitForFunction(() => document.getElementById('error').textContent !== '');
    const catalogue = JSON.parse(fs.readFileSync(path.join(web, 'messages-ja.json'), 'utf8'));
    assert.equal(await page.textContent('#error'), 'cut.jpg: ' + catalogue['the JPEG file is cut short']);
    await page.screenshot({ path: path.join(web, 'screenshot-ja.png'), fullPage: true });

    await page.selectOption('#language', 'en');
    assert.equal(await page.textContent('option[value="honeycomb"]'), 'Honeycomb');
    await page.reload();
    await page.waitForSelector('body[data-ready="1"]');
    assert.equal(await page.inputValue('#language'), 'en');
    assert.equal(await page.inputValue('#width'), '500');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('once loaded, the page opens again without a network and still makes punch data', async () => {
  const { context, page, errors } = await openPage('en-GB');
  try {
    const kept = await page.evaluate(() => Promise.race([
      navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller ||
        new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }))).then(() => true),
      new Promise((resolve) => setTimeout(() => resolve(false), 15000)),
    ]));
    assert.ok(kept, 'no service worker keeps the page');
    await context.setOffline(true);
    await page.reload();
    await page.waitForSelector('body[data-ready="1"]');
    await page.setInputFiles('#picture', umbrella);
    await page.fill('#width', '800');
    const nct = await downloaded(page, '#makeNct');
    assert.ok(nct.bytes.equals(native('out.nct', ['--width', '800'])), 'the punch data made offline differs');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
