// SPDX-License-Identifier: GPL-3.0-or-later
// The WebAssembly engine under node against the native batch command: for every case of the table
// the same settings file, fragments, profiles and picture go to both, and every file written (and
// the report) must be the same bytes. Run by make test-web: OMBRELO_BUILD is the native build,
// OMBRELO_WEB the web build.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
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
const { runJob, argumentsOf, filesOf, folders, answerOf } = require(path.join(web, 'job.js'));
const { readPng, largestDifference } = await import('./png.mjs');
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

const start = fs.readFileSync(path.join(samples, 'start.nct'));
const stop = fs.readFileSync(path.join(samples, 'stop.nct'));
const withDefaults = (c) => ({ picture: { name: 'umbrella.jpg', bytes: umbrella }, start, stop, ...c });

// The native batch command on the same folder and arguments: the job laid out in `dir`, run there.
function nativeRun(job, dir) {
  for (const name of folders) fs.mkdirSync(path.join(dir, name), { recursive: true });
  for (const [name, bytes] of filesOf(job)) fs.writeFileSync(path.join(dir, name), bytes);
  const run = spawnSync(batch, argumentsOf(job), { cwd: dir, env: { ...process.env, LC_ALL: 'C.UTF-8' } });
  const answer = answerOf({ code: run.status, out: run.stdout.toString('utf8'), err: run.stderr.toString('utf8') });
  const files = fs.readdirSync(path.join(dir, 'out')).sort().map((name) => ({ name, bytes: fs.readFileSync(path.join(dir, 'out', name)) }));
  if (job.saveJob && fs.existsSync(path.join(dir, job.saveJob))) files.push({ name: job.saveJob, bytes: fs.readFileSync(path.join(dir, job.saveJob)) });
  const previewFile = path.join(dir, 'preview.png');
  const preview = job.preview && fs.existsSync(previewFile) ? readPng(fs.readFileSync(previewFile)) : null;
  return { answer, files, preview };
}

// Both, in the same folder (the module's own file system holds its copy): every file, the report,
// the warnings and the error the same.
function bothRun(c) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ombrelo-web-'));
  try {
    const job = withDefaults(c);
    const native = nativeRun(job, dir);
    const mine = runJob(Module, job, dir);
    return { native, mine };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

function assertSame(native, mine) {
  assert.deepEqual(mine.answer, native.answer);
  assert.deepEqual(mine.files.map((f) => f.name), native.files.map((f) => f.name));
  for (const file of native.files) {
    const ours = mine.files.find((f) => f.name === file.name);
    assert.ok(Buffer.from(ours.bytes).equals(file.bytes), `${file.name} differs from the batch command's`);
  }
}

for (const c of cases) {
  test(c.name, () => {
    const { native, mine } = bothRun(c);
    assert.equal(native.answer.error, undefined);
    assert.equal(native.answer.ok, true);
    if (c.output) assert.ok(native.files.length > 0);
    assertSame(native, mine);
  });
}

// The desktop's options beyond the sheet: parts, material profiles with the weight, the sound the
// panel absorbs, the orders compared; each byte for byte the batch command's.
const steel = fs.readFileSync(path.join(samples, 'materials', 'steel.ini'));
const moreCases = [
  { name: 'a cassette: its flat perforated, the JSON report', settings: '[PART]\r\nForm=cassette\r\nFace=600x400\r\nFlange=30\r\nRelief=round:8\r\n',
    output: 'out.nct', pitch: '12', dies: ['D6.0=T50', 'D9.0=T51'], report: 'json' },
  { name: "a top fold as the dies' DXF, with tabs", settings: '[OPTION]\r\nDxfHoles=dies\r\n[PART]\r\nForm=top-fold\r\nFace=500x300\r\nTabs=4\r\n',
    output: 'out.dxf', pitch: '10', dies: ['D5.0=T50'] },
  { name: 'side returns as a cutting program', settings: '[OPTION]\r\nCut=laser\r\n[PART]\r\nForm=side-returns\r\nFace=400x300\r\nFlange=20\r\n',
    output: 'out.gcode', pitch: '15', dies: ['D8.0=T1'], report: 'text' },
  { name: 'a material profile: its rules and the sheet\'s weight', settings: '[OPTION]\r\nMaterialProfile=steel\r\nThickness=1.5\r\n',
    materials: { steel }, output: 'out.nct', width: '1200', height: '800', pitch: '10', dies: ['D4.0=T50', 'D7.0=T51'], report: 'json' },
  { name: 'the sound a panel absorbs, and its weight, as text', settings:
      '[OPTION]\r\nMaterialProfile=steel\r\nThickness=1.0\r\nCavity=50\r\nPorousThickness=30\r\nFlowResistivity=10000\r\n',
    materials: { steel }, output: '', width: '1000', height: '600', pitch: '8', dies: ['D3.0=T1', 'D5.0=T2'], report: 'text' },
  { name: 'every order compared', settings: '[OPTION]\r\nOrder=nearest\r\n', output: 'out.nct', width: '800', height: '500', pitch: '10',
    dies: ['D5.0=T50', 'D8.0=T51'], report: 'text', compareOrders: true },
  { name: 'the orders compared in JSON, a façade', settings: '[OPTION]\r\nPanels=2x1\r\nJoint=10\r\n', output: '', width: '1000',
    height: '500', pitch: '12', dies: ['D5.0=T50'], report: 'json', compareOrders: true },
  { name: 'a job saved with its picture, the centre fields in it', settings: '[OPTION]\r\nOrder=serpentine\r\nMachine=small\r\n',
    machines: { small }, output: 'out.nct', width: '1000', height: '700', centerX: '12.5', centerY: '-4', pitch: '12', dies: ['D5.0=T50'],
    saveJob: 'saved.ombrelo', embedPicture: true },
  { name: 'a job saved alone, its picture beside it', settings: '[OPTION]\r\nPanels=2x2\r\nPost=iso-punch\r\n', posts: { 'iso-punch': isoPunch },
    output: '', width: '900', pitch: '15', dies: ['D6.0=T50', 'D9.0=T51'], saveJob: 'saved.ombrelo' },
];
for (const c of moreCases) {
  test(c.name, () => {
    const { native, mine } = bothRun(c);
    assert.equal(native.answer.error, undefined);
    assert.ok(native.files.length > 0 || native.answer.report !== '');
    assertSame(native, mine);
  });
}

// A job opened makes the files of the run that saved it, in the module as natively; its local
// warnings aside (they name the files beside each command, which differ by nature).
test('a job opened makes the outputs of the run that saved it', () => {
  const saving = [
    { settings: '[OPTION]\r\nOrder=shortest\r\nMargin=20\r\nMachine=small\r\n', machines: { small }, width: '1000', height: '700',
      pitch: '12', dies: ['D5.0=T50', 'D8.0=T51'], honeycomb: true, embedPicture: true, output: 'out.nct' },
    { settings: '[OPTION]\r\nPanels=2x1\r\nFixing=D9.0=T20\r\n[KEEPOUT]\r\ncircle 300 300 60\r\n', width: '1200', pitch: '15',
      dies: ['D6.0=T50'], output: 'out.dxf' },
    { settings: '[PART]\r\nForm=cassette\r\nFace=600x400\r\n', pitch: '12', dies: ['D6.0=T50'], embedPicture: true, output: 'out.svg' },
  ];
  for (const c of saving) {
    const first = bothRun({ ...c, saveJob: 'saved.ombrelo', report: 'json' });
    assertSame(first.native, first.mine);
    const saved = first.native.files.find((f) => f.name === 'saved.ombrelo');
    const outputs = first.native.files.filter((f) => f.name !== 'saved.ombrelo');
    // The picture inside the job, or beside it (the sample's, by default).
    const opened = { jobFile: { name: 'saved.ombrelo', bytes: saved.bytes }, settings: '', output: c.output, report: 'json' };
    if (c.embedPicture) opened.picture = null;
    const again = bothRun(opened);
    assert.equal(again.native.answer.ok, true, again.native.answer.error);
    assert.equal(again.mine.answer.ok, true, again.mine.answer.error);
    assert.equal(again.mine.answer.report, again.native.answer.report);
    assert.deepEqual(again.mine.files.map((f) => f.name), outputs.map((f) => f.name));
    for (const file of outputs) {
      assert.ok(Buffer.from(again.mine.files.find((f) => f.name === file.name).bytes).equals(file.bytes), `${file.name}: not the saved run's`);
      assert.ok(again.native.files.find((f) => f.name === file.name).bytes.equals(file.bytes));
    }
  }
});

test('a damaged picture and a bad profile give the batch command\'s messages', () => {
  const bad = [
    { picture: { name: 'cut.jpg', bytes: umbrella.subarray(0, 4000) }, settings: '', expected: 'cut.jpg: the JPEG file is cut short' },
    { picture: { name: 'not.bmp', bytes: Buffer.from('GIF89a, not a bitmap') }, settings: '', expected: 'not.bmp: not a BMP file' },
    { settings: '[OPTION]\r\nMachine=missing\r\n' },
    { settings: '[OPTION]\r\nPost=broken\r\n', posts: { broken: Buffer.from('[settings]\r\nDecimals=banana\r\n[hit]\r\n{nonsense}\r\n') } },
    { settings: '', jobFile: { name: 'broken.ombrelo', bytes: Buffer.from('{"format": "something else"}') } },
  ];
  for (const c of bad) {
    const { native, mine } = bothRun({ ...c, output: 'out.nct', width: '500', pitch: '10', dies: ['D5.0=T50'] });
    assert.equal(native.answer.ok, false);
    assert.notEqual(native.answer.error, '');
    assertSame(native, mine);
    if (c.expected) assert.equal(mine.answer.error, c.expected);
  }
});

test('messages in Japanese from the catalogue', () => {
  const catalogue = fs.readFileSync(path.join(web, 'messages-ja.json'), 'utf8');
  Module.setCatalogue(catalogue);
  const { native, mine } = bothRun({ picture: { name: 'cut.jpg', bytes: umbrella.subarray(0, 4000) }, settings: '', output: 'out.nct', lang: 'ja' });
  assert.equal(mine.answer.error, 'cut.jpg: ' + JSON.parse(catalogue)['the JPEG file is cut short']);
  assert.notEqual(JSON.parse(catalogue)['the JPEG file is cut short'], undefined);
  assertSame(native, mine);
});

// The sheet as ombrelo-batch --preview draws it, the lines over it too: the margin, keep-out zones,
// the press's clamps, dead zones and reach, a façade's panels with their joints and ids, a part.
test('the preview: the pixels of ombrelo-batch --preview for the same sheet and view', () => {
  const views = [
    { name: 'honeycomb, small holes', width: '1500', height: '1000', pitch: '10', honeycomb: true, dies: ['D5.0=T50', 'D8.0=T51'], size: [800, 600] },
    { name: 'holes under a pixel', width: '3000', height: '1500', pitch: '1.5', dies: ['D0.8=T1', 'D1.2=T2'], size: [640, 480] },
    { name: 'square dies, backlit', width: '600', height: '400', pitch: '20', dies: ['SQ6=T1', 'RE5x12=T2', 'OB6x14=T3'], size: [900, 700],
      backlit: true },
    { name: 'holes larger than a stamp', width: '300', height: '200', pitch: '40', dies: ['D20=T1', 'OB12x30=T2'], size: [1200, 800] },
    { name: 'margin, keep-out zones and a press', width: '1400', height: '1000', pitch: '15', dies: ['D5.0=T50', 'D9.0=T51'], size: [900, 700],
      settings: '[OPTION]\r\nMargin=40\r\nKeepOutClear=5\r\nMachine=small\r\nAllowPartial=1\r\n[KEEPOUT]\r\nrect 100 100 200 150\r\ncircle 900 600 80\r\n',
      machines: { small } },
    { name: 'a façade of panels, backlit', width: '1400', height: '1000', pitch: '15', dies: ['D5.0=T50', 'D9.0=T51'], size: [900, 700], backlit: true,
      settings: '[OPTION]\r\nPanels=3x2\r\nJoint=20\r\nFixing=D9.0=T20\r\n[KEEPOUT]\r\nrect 100 100 200 150\r\n' },
    { name: 'a cassette', pitch: '12', dies: ['D6.0=T50'], size: [900, 700],
      settings: '[PART]\r\nForm=cassette\r\nFace=600x400\r\nFlange=30\r\nRelief=round:8\r\n' },
  ];
  for (const v of views) {
    const { native, mine } = bothRun({ settings: '', ...v, output: '', preview: { width: v.size[0], height: v.size[1], backlit: !!v.backlit } });
    assert.equal(native.answer.ok, true, `${v.name}: ${native.answer.error}`);
    assertSame(native, mine);
    assert.ok(native.preview && mine.preview, v.name);
    const difference = largestDifference(mine.preview, native.preview);
    assert.ok(difference <= 1, `${v.name}: the preview differs from the desktop's by ${difference}`);
  }
});
