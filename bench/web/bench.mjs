// SPDX-License-Identifier: GPL-3.0-or-later
// make bench-web: the WebAssembly engine's speed against the native batch command's, and the
// page's first preview of a million holes in headless chromium. A sheet of 1000 x 1000 points
// (pitch 1 mm over a noisy 1000 x 1000 pixel picture, five dies): the grid and the punch data under
// node and natively, best of five runs each; then the page served on this machine's loopback.
// Writes the figures to OMBRELO_WEB/bench.json and prints them.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = path.resolve(root, process.env.OMBRELO_BUILD || 'build');
const web = path.resolve(root, process.env.OMBRELO_WEB || 'build-web');
const runs = 5;

// A 24-bit BMP of gray noise from a fixed seed.
function noisyBmp(side) {
  const stride = (side * 3 + 3) & ~3;
  const file = Buffer.alloc(54 + stride * side);
  file.write('BM', 0, 'latin1');
  file.writeUInt32LE(file.length, 2);
  file.writeUInt32LE(54, 10);
  file.writeUInt32LE(40, 14);
  file.writeInt32LE(side, 18);
  file.writeInt32LE(side, 22);
  file.writeUInt16LE(1, 26);
  file.writeUInt16LE(24, 28);
  let seed = 12345;
  for (let y = 0; y < side; ++y) {
    for (let x = 0; x < side; ++x) {
      seed = (seed * 1103515245 + 12345) >>> 0;
      const gray = seed >>> 24;
      file.fill(gray, 54 + y * stride + 3 * x, 54 + y * stride + 3 * x + 3);
    }
  }
  return file;
}

const picture = noisyBmp(1000);
const dies = ['D0.2=T101', 'D0.4=T102', 'D0.6=T103', 'D0.7=T104', 'D0.8=T105'];
const best = (times) => Math.min(...times);

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ombrelo-bench-'));
const figures = {};
try {
  fs.writeFileSync(path.join(dir, 'noise.bmp'), picture);
  fs.writeFileSync(path.join(dir, 'ombrelo.ini'), '');
  const args = ['--settings', path.join(dir, 'ombrelo.ini'), '--fragments', path.join(root, 'samples'), '-o', path.join(dir, 'out.nct'),
    '--width', '1000', '--height', '1000', '--pitch', '1', ...dies.flatMap((d) => ['--die', d]), path.join(dir, 'noise.bmp')];
  const native = [];
  for (let i = 0; i < runs; ++i) {
    const started = process.hrtime.bigint();
    execFileSync(path.join(build, 'bin', 'ombrelo-batch'), args, { stdio: 'ignore' });
    native.push(Number(process.hrtime.bigint() - started) / 1e6);
  }
  const nativeBytes = fs.readFileSync(path.join(dir, 'out.nct'));
  // The same command on a sheet of 20 x 20 points: what starting it and reading its files cost.
  const tiny = args.map((a) => (a === '1000' ? '20' : a));
  const startup = [];
  for (let i = 0; i < runs; ++i) {
    const started = process.hrtime.bigint();
    execFileSync(path.join(build, 'bin', 'ombrelo-batch'), tiny, { stdio: 'ignore' });
    startup.push(Number(process.hrtime.bigint() - started) / 1e6);
  }

  const { runJob } = require(path.join(web, 'job.js'));
  const Module = await require(path.join(web, 'ombrelo.js'))({ wasmBinary: fs.readFileSync(path.join(web, 'ombrelo.wasm')) });
  const start = fs.readFileSync(path.join(root, 'samples', 'start.nct'));
  const stop = fs.readFileSync(path.join(root, 'samples', 'stop.nct'));
  const job = { picture: { name: 'noise.bmp', bytes: picture }, settings: '', start, stop, output: 'out.nct', width: '1000', height: '1000',
    pitch: '1', dies };
  const wasm = [];
  let files = [];
  for (let i = 0; i < runs; ++i) {
    const started = process.hrtime.bigint();
    ({ files } = runJob(Module, job));
    wasm.push(Number(process.hrtime.bigint() - started) / 1e6);
  }
  figures.same_bytes = Buffer.from(files[0].bytes).equals(nativeBytes);
  figures.punch_data_bytes = nativeBytes.length;
  const tinyJob = { ...job, width: '20', height: '20' };
  const wasmStartup = [];
  for (let i = 0; i < runs; ++i) {
    const started = process.hrtime.bigint();
    runJob(Module, tinyJob);
    wasmStartup.push(Number(process.hrtime.bigint() - started) / 1e6);
  }
  figures.native_ms = best(native);
  figures.native_startup_ms = best(startup);
  figures.node_ms = best(wasm);
  figures.node_startup_ms = best(wasmStartup);
  // The sheet's own work, without starting the command or reading the picture.
  figures.node_over_native = (figures.node_ms - figures.node_startup_ms) / (figures.native_ms - figures.native_startup_ms);

  // The page: the first preview of the million holes once the picture and conditions are in.
  const { chromium } = require(path.join(root, 'tests', 'web', 'node_modules', 'playwright-core'));
  const server = http.createServer((request, response) => {
    const file = path.join(web, new URL(request.url, 'http://x').pathname.replace(/^\/+/, '') || 'index.html');
    if (!file.startsWith(web) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css' };
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const browser = await chromium.launch({ executablePath: process.env.OMBRELO_CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
  try {
    const page = await browser.newPage();
    const loadStarted = Date.now();
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.waitForSelector('body[data-ready="1"]');
    figures.page_ready_ms = Date.now() - loadStarted;
    await page.fill('#width', '1000');
    await page.fill('#height', '1000');
    await page.fill('#pitch', '1');
    await page.evaluate((list) => localStorage.setItem('ombrelo.bench', JSON.stringify(list)), dies);
    for (const die of dies.slice(1)) {
      const [description, command] = die.split('=');
      await page.fill('#dieDescription', description);
      await page.fill('#dieCommand', command);
      await page.click('#dieAdd');
    }
    await page.click('#dies tbody tr');
    await page.fill('#dieDescription', 'D0.2');
    await page.fill('#dieCommand', 'T101');
    await page.click('#dieEdit');
    const shows = `1000|1000|1|false|${dies.join(' ')}|false`;
    const started = Date.now();
    await page.setInputFiles('#picture', { name: 'noise.bmp', mimeType: 'image/bmp', buffer: picture });
    await page.waitForFunction((s) => document.getElementById('preview').dataset.shows === s, shows, { timeout: 60000 });
    figures.first_preview_ms = Date.now() - started;
    figures.first_preview_worker_s = Number((await page.textContent('#status')).replace(/[^0-9.]/g, ''));
  } finally {
    await browser.close();
    server.close();
  }
  figures.module_bytes = fs.statSync(path.join(web, 'ombrelo.wasm')).size;
  figures.module_script_bytes = fs.statSync(path.join(web, 'ombrelo.js')).size;
  figures.page_bytes = fs.readdirSync(web).filter((f) => /\.(html|css|js|json|png)$/.test(f) && !f.startsWith('screenshot') && f !== 'bench.json')
    .reduce((n, f) => n + fs.statSync(path.join(web, f)).size, 0) - figures.module_script_bytes;
  fs.writeFileSync(path.join(web, 'bench.json'), JSON.stringify(figures, null, 2) + '\n');
  console.log(JSON.stringify(figures, null, 2));
} finally {
  fs.rmSync(dir, { recursive: true, force: true });
}
