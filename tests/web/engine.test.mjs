// SPDX-License-Identifier: GPL-3.0-or-later
// The WebAssembly engine under node against the native batch command: for every case of the table
// the same settings file, fragments, profiles and picture go to both, and every file written (and
// the report) must be the same bytes. Run by make test-web: OMBRELO_BUILD is the native build,
// OMBRELO_WEB the web build.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = path.resolve(root, process.env.OMBRELO_BUILD || 'build');
const web = path.resolve(root, process.env.OMBRELO_WEB || 'build-web');
const batch = path.join(build, 'bin', 'ombrelo-batch');
const { runJob } = require(path.join(web, 'job.js'));
const factory = require(path.join(web, 'ombrelo.js'));
// Node's fetch takes no file path: the module is handed its bytes.
const Module = await factory({ wasmBinary: fs.readFileSync(path.join(web, 'ombrelo.wasm')) });

const samples = path.join(root, 'samples');
const umbrella = fs.readFileSync(path.join(samples, 'umbrella.jpg'));
const small = fs.readFileSync(path.join(samples, 'machines', 'small.ini'));
const isoPunch = fs.readFileSync(path.join(samples, 'posts', 'iso-punch.post'));
const cp932 = (bytes) => Buffer.from(bytes, 'latin1');

// A gray ramp as an 8-bit BMP with its own palette, bottom-up rows padded to 4 bytes.
function rampBmp(width, height) {
  const stride = (width + 3) & ~3;
  const offset = 14 + 40 + 256 * 4;
  const file = Buffer.alloc(offset + stride * height);
  file.write('BM', 0, 'latin1');
  file.writeUInt32LE(file.length, 2);
  file.writeUInt32LE(offset, 10);
  file.writeUInt32LE(40, 14);
  file.writeInt32LE(width, 18);
  file.writeInt32LE(height, 22);
  file.writeUInt16LE(1, 26);
  file.writeUInt16LE(8, 28);
  file.writeUInt32LE(256, 46);
  for (let i = 0; i < 256; ++i) file.writeUInt32LE(i * 0x010101, 54 + 4 * i);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) file[offset + y * stride + x] = Math.floor((x * 255) / (width - 1)) ^ (y & 16);
  }
  return file;
}

// name, the settings file, the batch command's arguments and the same for the page's request.
const cases = [
  { name: 'punch data, honeycomb, shortest order, JSON report', settings: '[OPTION]\r\nOrder=shortest\r\n',
    output: 'out.nct', width: '1500', height: '1000', pitch: '10', honeycomb: true, dies: ['D5.0=T50', 'D8.0=T51'], report: 'json' },
  { name: 'classic DXF drawing', settings: '', output: 'out.dxf', width: '1500', pitch: '12.5', dies: ['D4.0=T40', 'D6.0=T41', 'D9.0=T42'] },
  { name: "dies' DXF with a margin", settings: '[OPTION]\r\nDxfHoles=dies\r\nMargin=30\r\n', output: 'out.dxf', width: '1200',
    height: '800', pitch: '15', dies: ['SQ6=T10', 'RE4x10=T11', 'OB4x9=T12'] },
  { name: 'SVG of the dies, square layout', settings: '', output: 'out.svg', width: '900', height: '600', pitch: '10', dies: ['D5.0=T50', 'SQ7=T51'] },
  { name: 'G-code, laser, with the report', settings: '[OPTION]\r\nCut=laser\r\nKerf=0.3\r\n', output: 'out.gcode',
    width: '800', height: '600', pitch: '20', dies: ['D8.0=T1', 'D12.0=T2'], report: 'json' },
  { name: 'Japanese die names and settings', settings: cp932('[DATA]\r\nPitch=12\r\nDelimiter=/\r\n[OPTION]\r\nOrder=serpentine\r\n'),
    output: 'out.nct', width: '1000', honeycomb: true, dies: ['丸5=T50', '角穴8=T51', '長丸①=T52'], report: 'text' },
  { name: 'panels with fixing holes and a keep-out zone', settings:
      '[OPTION]\r\nPanels=2x2\r\nJoint=10\r\nFixing=D9.0=T20\r\nFixingInset=25\r\nKeepOutClear=5\r\n[KEEPOUT]\r\nrect 100 100 200 150\r\ncircle 900 600 80\r\n',
    output: 'out.nct', width: '1200', height: '800', pitch: '15', dies: ['D5.0=T50', 'D8.0=T51'], report: 'json' },
  { name: 'panels as a DXF each', settings: '[OPTION]\r\nPanels=3x1\r\n', output: 'out.dxf', width: '900', height: '900', pitch: '20', dies: ['D6.0=T50'] },
  { name: 'a post and a press', settings: '[OPTION]\r\nPost=iso-punch\r\nMachine=small\r\nThickness=1.5\r\nMaterial=SPCC\r\nProgram=37\r\n',
    posts: { 'iso-punch': isoPunch }, machines: { small }, output: 'out.nct', width: '1000', height: '700', pitch: '12', dies: ['D5.0=T50', 'D8.0=T51'],
    report: 'json' },
  { name: 'picture adjustments, the report alone', settings:
      '[OPTION]\r\nInvert=1\r\nBrightness=10\r\nContrast=-20\r\nGamma=1.4\r\nSampling=area\r\nDiffusion=1\r\nTone=area\r\n',
    output: '', width: '600', height: '400', pitch: '8', dies: ['D3.0=T1', 'D5.0=T2', 'D7.0=T3'], report: 'json' },
  { name: 'an 8-bit BMP', picture: { name: 'ramp.bmp', bytes: rampBmp(61, 40) }, settings: '', output: 'out.nct', width: '610', pitch: '10',
    dies: ['D2.0=T1', 'D4.0=T2', 'D6.0=T3', 'D8.0=T4'] },
];

function nativeRun(c, dir) {
  fs.mkdirSync(path.join(dir, 'machines'));
  fs.mkdirSync(path.join(dir, 'posts'));
  fs.mkdirSync(path.join(dir, 'out'));
  fs.writeFileSync(path.join(dir, 'ombrelo.ini'), c.settings);
  fs.copyFileSync(path.join(samples, 'start.nct'), path.join(dir, 'start.nct'));
  fs.copyFileSync(path.join(samples, 'stop.nct'), path.join(dir, 'stop.nct'));
  for (const [name, bytes] of Object.entries(c.machines || {})) fs.writeFileSync(path.join(dir, 'machines', name + '.ini'), bytes);
  for (const [name, bytes] of Object.entries(c.posts || {})) fs.writeFileSync(path.join(dir, 'posts', name + '.post'), bytes);
  const picture = c.picture || { name: 'umbrella.jpg', bytes: umbrella };
  fs.writeFileSync(path.join(dir, picture.name), picture.bytes);
  const args = ['--settings', path.join(dir, 'ombrelo.ini'), '--fragments', dir, '--lang', 'en'];
  if (c.output) args.push('-o', path.join(dir, 'out', c.output));
  if (c.width) args.push('--width', c.width);
  if (c.height) args.push('--height', c.height);
  if (c.pitch) args.push('--pitch', c.pitch);
  if (c.honeycomb) args.push('--honeycomb');
  for (const die of c.dies || []) args.push('--die', die);
  if (c.report) args.push('--report', c.report);
  // The picture by its name alone, as the page names it (the layout of a façade quotes it).
  args.push(picture.name);
  const report = execFileSync(batch, args, { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, LC_ALL: 'C.UTF-8' } });
  const files = fs.readdirSync(path.join(dir, 'out')).sort().map((name) => ({ name, bytes: fs.readFileSync(path.join(dir, 'out', name)) }));
  return { report: report.toString('utf8').split(dir + '/').join(''), files };
}

for (const c of cases) {
  test(c.name, () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ombrelo-web-'));
    try {
      const native = nativeRun(c, dir);
      const picture = c.picture || { name: 'umbrella.jpg', bytes: umbrella };
      const start = fs.readFileSync(path.join(samples, 'start.nct'));
      const stop = fs.readFileSync(path.join(samples, 'stop.nct'));
      const { answer, files } = runJob(Module, { ...c, picture, start, stop });
      assert.equal(answer.error, undefined);
      assert.equal(answer.ok, true);
      assert.deepEqual(files.map((f) => f.name).sort(), native.files.map((f) => f.name));
      for (const file of native.files) {
        const mine = files.find((f) => f.name === file.name);
        assert.ok(Buffer.from(mine.bytes).equals(file.bytes), `${file.name} differs from the batch command's`);
      }
      assert.equal(answer.report, native.report);
      if (c.output) assert.ok(native.files.length > 0);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}

test('a damaged picture and a bad profile give the batch command\'s messages', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ombrelo-web-'));
  try {
    const bad = [
      { picture: { name: 'cut.jpg', bytes: umbrella.subarray(0, 4000) }, settings: '', expected: 'cut.jpg: the JPEG file is cut short' },
      { picture: { name: 'not.bmp', bytes: Buffer.from('GIF89a, not a bitmap') }, settings: '', expected: 'not.bmp: not a BMP file' },
      { picture: { name: 'umbrella.jpg', bytes: umbrella }, settings: '[OPTION]\r\nMachine=missing\r\n' },
      { picture: { name: 'umbrella.jpg', bytes: umbrella }, settings: '[OPTION]\r\nPost=broken\r\n',
        posts: { broken: Buffer.from('[settings]\r\nDecimals=banana\r\n[hit]\r\n{nonsense}\r\n') } },
    ];
    for (const c of bad) {
      let nativeMessage = '';
      try {
        nativeRun({ ...c, output: 'out.nct', width: '500', pitch: '10', dies: ['D5.0=T50'] }, fs.mkdtempSync(path.join(dir, 'run-')));
      } catch (e) {
        nativeMessage = e.stderr.toString('utf8').trim().split('\n').pop().replace(/^ombrelo-batch: /, '');
      }
      assert.notEqual(nativeMessage, '');
      const { answer } = runJob(Module, { ...c, output: 'out.nct', width: '500', pitch: '10', dies: ['D5.0=T50'] });
      assert.equal(answer.ok, false);
      assert.equal(answer.error, nativeMessage.split(dir + '/').join('').replace(/run-[^/]+\//g, ''));
      if (c.expected) assert.equal(answer.error, c.expected);
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('messages in Japanese from the catalogue', () => {
  const catalogue = fs.readFileSync(path.join(web, 'messages-ja.json'), 'utf8');
  Module.setLanguage('ja', catalogue);
  try {
    const { answer } = runJob(Module, { picture: { name: 'cut.jpg', bytes: umbrella.subarray(0, 4000) }, settings: '', output: 'out.nct' });
    assert.equal(answer.error, 'cut.jpg: ' + JSON.parse(catalogue)['the JPEG file is cut short']);
    assert.match(answer.error, /JPEG/);
    assert.notEqual(JSON.parse(catalogue)['the JPEG file is cut short'], undefined);
  } finally {
    Module.setLanguage('en', '');
  }
});

test('the preview: the pixels of ombrelo-batch --preview for the same sheet and view', async () => {
  const { readPng, largestDifference } = await import('./png.mjs');
  const views = [
    { name: 'honeycomb, small holes', width: '1500', height: '1000', pitch: '10', honeycomb: true, dies: ['D5.0=T50', 'D8.0=T51'], size: [800, 600] },
    { name: 'holes under a pixel', width: '3000', height: '1500', pitch: '1.5', dies: ['D0.8=T1', 'D1.2=T2'], size: [640, 480] },
    { name: 'square dies, backlit', width: '600', height: '400', pitch: '20', dies: ['SQ6=T1', 'RE5x12=T2', 'OB6x14=T3'], size: [900, 700],
      backlit: true },
  ];
  for (const v of views) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ombrelo-web-'));
    try {
      const c = { ...v, settings: '', output: '' };
      fs.writeFileSync(path.join(dir, 'ombrelo.ini'), '');
      fs.writeFileSync(path.join(dir, 'umbrella.jpg'), umbrella);
      const args = ['--settings', path.join(dir, 'ombrelo.ini'), '--fragments', samples, '--preview', path.join(dir, 'p.png'),
        '--preview-size', `${v.size[0]}x${v.size[1]}`, '--width', v.width, '--height', v.height, '--pitch', v.pitch];
      if (v.honeycomb) args.push('--honeycomb');
      if (v.backlit) args.push('--backlit');
      for (const die of v.dies) args.push('--die', die);
      execFileSync(batch, [...args, 'umbrella.jpg'], { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'] });
      const desktop = readPng(fs.readFileSync(path.join(dir, 'p.png')));
      const start = fs.readFileSync(path.join(samples, 'start.nct'));
      const { answer, preview } = runJob(Module, { ...c, picture: { name: 'umbrella.jpg', bytes: umbrella }, start, stop: start,
        preview: { width: v.size[0], height: v.size[1], backlit: !!v.backlit } });
      assert.equal(answer.ok, true, answer.error);
      const mine = { width: preview.width, height: preview.height, rgba: preview.rgba };
      assert.ok(largestDifference(mine, desktop) <= 1, `${v.name}: the preview differs from the desktop's by ${largestDifference(mine, desktop)}`);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }
});
