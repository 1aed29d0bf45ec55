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

// The batch command's run on the settings file the page made (the canvas keeps it for this).
function nativeWith(settings, args, files = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ombrelo-page-'));
  try {
    fs.writeFileSync(path.join(dir, 'ombrelo.ini'), settings);
    for (const [name, bytes] of Object.entries(files)) {
      fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
      fs.writeFileSync(path.join(dir, name), bytes);
    }
    execFileSync(batch, ['--settings', path.join(dir, 'ombrelo.ini'), '--fragments', samples, ...args.map((a) => a.replace('DIR/', dir + '/'))],
      { stdio: ['ignore', 'pipe', 'pipe'] });
    const out = {};
    for (const name of fs.readdirSync(dir)) if (!fs.statSync(path.join(dir, name)).isDirectory()) out[name] = fs.readFileSync(path.join(dir, name));
    return out;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function shownPreview(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('preview');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return { width: canvas.width, height: canvas.height, rgba: Array.from(data), options: canvas.dataset.options };
  });
}

test('a façade on the page: its preview with the panels, joints and keep-outs, its files, its progress; one sheet on a press', async () => {
  const { context, page, errors } = await openPage('en-GB');
  try {
    await page.setInputFiles('#picture', umbrella);
    await page.fill('#width', '1400');
    await page.fill('#height', '1000');
    await page.fill('#pitch', '15');
    await page.fill('#panels', '3x2');
    await page.fill('#joint', '20');
    await page.fill('#fixing', 'D9.0=T20');
    await page.fill('#keepOuts', 'rect 100 100 200 150\ncircle 900 600 80');
    await page.fill('#keepOutClear', '5');
    await page.selectOption('#order', 'serpentine');
    await page.waitForFunction(() => (document.getElementById('preview').dataset.options || '').includes('FixingClear') &&
      document.getElementById('preview').dataset.options.includes('circle 900 600 80') &&
      document.getElementById('preview').dataset.shows.startsWith('1400|1000|15|'));
    const shown = await shownPreview(page);
    assert.match(shown.options, /Panels=3x2/);
    const args = ['--width', '1400', '--height', '1000', '--pitch', '15', '--die', 'D5.0=T50'];
    const desktop = readPng(nativeWith(shown.options, [...args, '--preview', 'DIR/p.png', '--preview-size', '800x600', umbrella])['p.png']);
    assert.ok(largestDifference(shown, desktop) <= 1, `the façade's preview differs from the desktop's by ${largestDifference(shown, desktop)}`);

    // The panels' files as one zip; the progress told in per cent on the way.
    await page.evaluate(() => {
      window.percents = [];
      new MutationObserver(() => window.percents.push(Number(document.getElementById('progress').dataset.percent)))
        .observe(document.getElementById('progress'), { attributes: true, attributeFilter: ['data-percent'] });
    });
    const zip = await downloaded(page, '#makeNct');
    assert.equal(zip.name, 'umbrella.zip');
    const percents = await page.evaluate(() => window.percents);
    assert.ok(percents.length >= 6 && percents.includes(100), `progress: ${percents}`);
    assert.deepEqual(percents, [...percents].sort((a, b) => a - b));
    const files = nativeWith(shown.options, [...args, '-o', 'DIR/umbrella.nct', umbrella]);
    for (const id of ['R1C1', 'R2C3']) {
      const name = `umbrella-${id}.nct`;
      assert.ok(zip.bytes.includes(files[name]), `${name} is not in the zip as the batch command writes it`);
    }
    await page.screenshot({ path: path.join(web, 'screenshot-facade.png'), fullPage: true });

    // One sheet again, with a margin and a press: its clamps, dead zones and reach over the holes.
    await page.fill('#panels', '1x1');
    await page.fill('#fixing', '');
    await page.fill('#margin', '40');
    await page.setInputFiles('#machine', path.join(samples, 'machines', 'small.ini'));
    await page.waitForFunction(() => (document.getElementById('preview').dataset.options || '').includes('Machine=page') &&
      document.getElementById('preview').dataset.options.includes('Margin=40') &&
      !document.getElementById('preview').dataset.options.includes('Panels='));
    const pressed = await shownPreview(page);
    const small = { 'machines/page.ini': fs.readFileSync(path.join(samples, 'machines', 'small.ini')) };
    const sheet = readPng(nativeWith(pressed.options, [...args, '--preview', 'DIR/p.png', '--preview-size', '800x600', umbrella],
      small)['p.png']);
    assert.ok(largestDifference(pressed, sheet) <= 1, `the press's preview differs from the desktop's by ${largestDifference(pressed, sheet)}`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a part, a material and the orders compared on the page; the job saved and opened again', async () => {
  const { context, page, errors } = await openPage('en-GB');
  let job;
  let made;
  try {
    await page.setInputFiles('#picture', umbrella);
    await page.fill('#pitch', '12');
    await page.fill('#dieDescription', 'D9.0');
    await page.fill('#dieCommand', 'T51');
    await page.click('#dieAdd');
    await page.selectOption('#partForm', 'cassette');
    await page.fill('#partFace', '600x400');
    await page.fill('#partFlange', '30');
    await page.fill('#thickness', '1.5');
    await page.selectOption('#material', 'steel');
    await page.check('#compareOrders');
    await page.fill('#centerX', '12.5');
    await page.waitForFunction(() => (document.getElementById('preview').dataset.options || '').includes('Flange=30') &&
      document.getElementById('preview').dataset.options.includes('MaterialProfile=steel') &&
      document.getElementById('report').textContent.includes('Orders compared'));
    const shown = await shownPreview(page);
    const steel = { 'materials/steel.ini': fs.readFileSync(path.join(samples, 'materials', 'steel.ini')) };
    const args = ['--pitch', '12', '--die', 'D5.0=T50', '--die', 'D9.0=T51'];
    const desktop = readPng(nativeWith(shown.options, [...args, '--preview', 'DIR/p.png', '--preview-size', '800x600', umbrella], steel)['p.png']);
    assert.ok(largestDifference(shown, desktop) <= 1, `the part's preview differs from the desktop's by ${largestDifference(shown, desktop)}`);
    assert.match(await page.textContent('#report'), /Weight: /);
    made = await downloaded(page, '#makeNct');
    const native = nativeWith(shown.options, [...args, '-o', 'DIR/umbrella.nct', umbrella], steel);
    assert.ok(made.bytes.equals(native['umbrella.nct']), 'the part\'s punch data differs from the batch command\'s');

    job = await downloaded(page, '#makeJob');
    assert.equal(job.name, 'umbrella.ombrelo');
    const document = JSON.parse(job.bytes.toString('utf8'));
    assert.equal(document.conditions.centerX, '12.5');
    assert.equal(typeof document.picture.embedded, 'string');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
  // The job in a fresh browser: its conditions shown, its outputs the run's that saved it, and
  // the batch command's from the same job.
  const again = await openPage('ja-JP');
  try {
    await again.page.setInputFiles('#jobFile', { name: 'umbrella.ombrelo', mimeType: 'application/json', buffer: job.bytes });
    await again.page.waitForFunction(() => document.getElementById('jobName').textContent !== '');
    assert.equal(await again.page.inputValue('#pitch'), '12');
    assert.equal(await again.page.inputValue('#centerX'), '12.5');
    const nct = await downloaded(again.page, '#makeNct');
    assert.ok(nct.bytes.equals(made.bytes), 'the job opened makes other punch data');
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ombrelo-page-'));
    try {
      fs.writeFileSync(path.join(dir, 'umbrella.ombrelo'), job.bytes);
      execFileSync(batch, [path.join(dir, 'umbrella.ombrelo'), '-o', path.join(dir, 'out.nct')], { stdio: ['ignore', 'pipe', 'pipe'] });
      assert.ok(fs.readFileSync(path.join(dir, 'out.nct')).equals(nct.bytes), 'the batch command makes other punch data of the job');
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
    assert.deepEqual(again.errors, []);
    // The preview the output stopped is drawn again.
    await again.page.waitForFunction(() => document.getElementById('preview').dataset.shows === '320.0|240.0|12|false|D5.0=T50 D9.0=T51|false');
    await again.page.screenshot({ path: path.join(web, 'screenshot-job.png'), fullPage: true });
  } finally {
    await again.context.close();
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
