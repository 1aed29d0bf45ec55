// SPDX-License-Identifier: GPL-3.0-or-later
// The page: the fields of the conditions and options, the settings file made from them as the
// window writes its [OPTION] section, the job sent to the worker, the outputs downloaded. Nothing
// leaves the browser; the fields are kept in its local storage.
(() => {
  'use strict';
  const $ = (id) => document.getElementById(id);
  const storageKey = 'ombrelo.page';
  const fieldIds = ['width', 'height', 'centerX', 'centerY', 'pitch', 'layout', 'order', 'dieOrder', 'margin', 'invert', 'brightness',
    'contrast', 'gamma', 'sampling', 'diffusion', 'tone', 'dxfHoles', 'panels', 'joint', 'fixing', 'fixingInset', 'fixingSpacing',
    'fixingClear', 'keepOuts', 'keepOutClear', 'backlit', 'partForm', 'partFace', 'partFlange', 'partRelief', 'partTabs', 'thickness',
    'material', 'cavity', 'porousThickness', 'flowResistivity', 'compareOrders', 'embedPicture'];
  const fileKeys = ['machine', 'post', 'start', 'stop', 'materialFile'];
  const state = { dies: ['D5.0=T50'], selected: -1, picture: null, files: {}, samples: {}, materials: {}, lang: 'ja', catalogue: '',
    job: null };

  // --- language ---
  function text(key, ...args) {
    let t = (PageTexts[state.lang] || PageTexts.en)[key] || key;
    args.forEach((a, i) => { t = t.replace('%' + (i + 1), a); });
    return t;
  }
  function applyLanguage() {
    document.documentElement.lang = state.lang;
    $('language').value = state.lang;
    for (const element of document.querySelectorAll('[data-text]')) element.textContent = text(element.dataset.text);
  }

  // --- storage ---
  function save() {
    const fields = {};
    for (const id of fieldIds) fields[id] = $(id).type === 'checkbox' ? $(id).checked : $(id).value;
    const files = {};
    for (const [key, file] of Object.entries(state.files)) files[key] = { name: file.name, data: toBase64(file.bytes) };
    try {
      localStorage.setItem(storageKey, JSON.stringify({ fields, dies: state.dies, lang: state.lang, files }));
    } catch (e) { /* a full or refused storage keeps the page working */ }
  }
  function restore() {
    let stored = null;
    try { stored = JSON.parse(localStorage.getItem(storageKey) || 'null'); } catch (e) { stored = null; }
    state.lang = (stored && stored.lang) || ((navigator.language || '').toLowerCase().startsWith('ja') ? 'ja' : 'en');
    if (!stored) return;
    for (const id of fieldIds) {
      if (!(id in (stored.fields || {}))) continue;
      if ($(id).type === 'checkbox') $(id).checked = !!stored.fields[id];
      else $(id).value = stored.fields[id];
    }
    if (Array.isArray(stored.dies) && stored.dies.length) state.dies = stored.dies;
    for (const [key, file] of Object.entries(stored.files || {})) state.files[key] = { name: file.name, bytes: fromBase64(file.data) };
  }
  function toBase64(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }
  function fromBase64(data) {
    const s = atob(data);
    const bytes = new Uint8Array(s.length);
    for (let i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
    return bytes;
  }

  // --- the die list ---
  function showDies() {
    const body = $('dies').tBodies[0];
    body.textContent = '';
    state.dies.forEach((die, i) => {
      const row = body.insertRow();
      const equals = die.indexOf('=');
      row.insertCell().textContent = die.slice(0, equals);
      row.insertCell().textContent = die.slice(equals + 1);
      if (i === state.selected) row.className = 'selected';
      row.onclick = () => {
        state.selected = i;
        $('dieDescription').value = die.slice(0, equals);
        $('dieCommand').value = die.slice(equals + 1);
        showDies();
      };
    });
  }
  function typedDie() {
    const description = $('dieDescription').value.trim();
    const command = $('dieCommand').value.trim();
    return description && command ? description + '=' + command : null;
  }
  function dieAction(kind) {
    const die = typedDie();
    if (kind === 'add' && die) state.dies.push(die);
    if (kind === 'insert' && die) state.dies.splice(Math.max(state.selected, 0), 0, die);
    if (kind === 'edit' && die && state.selected >= 0) state.dies[state.selected] = die;
    if (kind === 'delete' && state.selected >= 0 && state.dies.length > 1) {
      state.dies.splice(state.selected, 1);
      state.selected = -1;
    }
    showDies();
    changed();
  }

  // --- the settings file the module reads: [OPTION] as the window keeps it ---
  function settingsFile(dxfHoles) {
    const option = (key, value) => `${key}=${value}\r\n`;
    let ini = '[OPTION]\r\n';
    ini += option('Order', $('order').value) + option('DieOrder', $('dieOrder').value) + option('Margin', $('margin').value || '0');
    ini += option('Invert', $('invert').checked ? '1' : '0') + option('Brightness', $('brightness').value || '0');
    ini += option('Contrast', $('contrast').value || '0') + option('Gamma', $('gamma').value || '1');
    ini += option('Sampling', $('sampling').value) + option('Diffusion', $('diffusion').checked ? '1' : '0') + option('Tone', $('tone').value);
    ini += option('DxfHoles', dxfHoles || $('dxfHoles').value);
    if ($('panels').value.trim() && $('panels').value.trim() !== '1x1') ini += option('Panels', $('panels').value.trim());
    ini += option('Joint', $('joint').value || '0');
    if ($('fixing').value.trim()) ini += option('Fixing', $('fixing').value.trim());
    ini += option('FixingInset', $('fixingInset').value || '25') + option('FixingSpacing', $('fixingSpacing').value || '300');
    ini += option('FixingClear', $('fixingClear').value || '10') + option('KeepOutClear', $('keepOutClear').value || '0');
    if (state.files.machine) ini += option('Machine', 'page');
    if (state.files.post) ini += option('Post', 'page');
    if ($('thickness').value.trim()) ini += option('Thickness', $('thickness').value.trim());
    if (state.files.materialFile) ini += option('MaterialProfile', 'page');
    else if ($('material').value) ini += option('MaterialProfile', $('material').value);
    for (const key of ['cavity', 'porousThickness', 'flowResistivity']) {
      if ($(key).value.trim()) ini += option(key[0].toUpperCase() + key.slice(1), $(key).value.trim());
    }
    const zones = $('keepOuts').value.split('\n').map((line) => line.trim()).filter(Boolean);
    if (zones.length) ini += '[KEEPOUT]\r\n' + zones.join('\r\n') + '\r\n';
    if ($('partForm').value) {
      ini += '[PART]\r\n' + option('Form', $('partForm').value);
      if ($('partFace').value.trim()) ini += option('Face', $('partFace').value.trim());
      if ($('partFlange').value.trim()) ini += option('Flange', $('partFlange').value.trim());
      if ($('partRelief').value.trim()) ini += option('Relief', $('partRelief').value.trim());
      if ($('partTabs').value.trim() && $('partTabs').value.trim() !== '0') ini += option('Tabs', $('partTabs').value.trim());
    }
    return new TextEncoder().encode(ini);
  }
  function postExtension() {
    if (!state.files.post) return '.nct';
    const match = /^\s*Extension\s*=\s*(\S+)/mi.exec(new TextDecoder('latin1').decode(state.files.post.bytes));
    return match ? match[1] : '.nct';
  }
  function materials() {
    if (state.files.materialFile) return { page: state.files.materialFile.bytes };
    const name = $('material').value;
    return name && state.materials[name] ? { [name]: state.materials[name] } : {};
  }
  function job(output, dxfHoles, report) {
    const fields = {
      width: $('width').value.trim(), height: $('height').value.trim(), centerX: $('centerX').value.trim(),
      centerY: $('centerY').value.trim(), pitch: $('pitch').value.trim(), honeycomb: $('layout').value === 'honeycomb', dies: state.dies,
    };
    const theJob = {
      picture: state.picture, settings: settingsFile(dxfHoles),
      start: (state.files.start || state.samples.start).bytes, stop: (state.files.stop || state.samples.stop).bytes,
      machines: state.files.machine ? { page: state.files.machine.bytes } : {},
      posts: state.files.post ? { page: state.files.post.bytes } : {},
      materials: materials(),
      output, ...fields, report, lang: state.lang, compareOrders: !!report && $('compareOrders').checked,
    };
    if (!state.job) return theJob;
    // A job open: its own settings, profiles and fragments; of the fields only those changed from
    // its conditions replace its values.
    const kept = state.job.conditions;
    const opened = { jobFile: { name: state.job.name, bytes: state.job.bytes }, picture: state.job.embedded ? null : state.picture,
      settings: '', output, report, lang: state.lang, compareOrders: theJob.compareOrders };
    if (fields.width !== kept.width || fields.height !== kept.height) {
      opened.width = fields.width;
      opened.height = fields.height;
    }
    for (const key of ['pitch', 'centerX', 'centerY']) if (fields[key] !== kept[key]) opened[key] = fields[key];
    if (fields.honeycomb && !kept.honeycomb) opened.honeycomb = true;
    if (fields.dies.join('\n') !== kept.dies.join('\n')) opened.dies = fields.dies;
    return opened;
  }

  // --- the worker ---
  let worker = null;
  let pending = null;
  let serial = 0;
  let timer = null;
  function startWorker() {
    worker = new Worker('worker.js');
    worker.onmessage = (event) => {
      if (!pending || event.data.id !== pending.id) return;
      if (event.data.progress !== undefined) {
        showProgress(event.data.progress);
        return;
      }
      const { done, kind } = pending;
      pending = null;
      working(false);
      done(event.data.result);
      if (kind !== 'preview' && previewAfter) {
        previewAfter = false;
        preview();
      }
    };
  }
  // How far the run is, where it is known (the panels' files of a façade): 0 to 1.
  function showProgress(fraction) {
    const bar = $('progress');
    bar.hidden = false;
    bar.value = Math.round(fraction * 100);
    bar.dataset.percent = String(Math.round(fraction * 100));
    $('status').textContent = `${text('working')} ${text('percent', String(Math.round(fraction * 100)))}`;
    clearInterval(timer);
  }
  function working(on) {
    $('cancel').disabled = !on;
    $('progress').hidden = true;
    clearInterval(timer);
    if (on) {
      const started = Date.now();
      $('status').textContent = text('working');
      timer = setInterval(() => { $('status').textContent = `${text('working')} ${Math.round((Date.now() - started) / 1000)} s`; }, 500);
    }
  }
  // One job at a time: a new output stops the one running; the preview waits for an output to be
  // made, and is drawn again after an output that stopped it.
  let previewAfter = false;
  function send(theJob, done, kind = 'output') {
    if (pending) {
      if (kind === 'preview' && pending.kind !== 'preview') {
        previewAfter = true;
        return;
      }
      if (pending.kind === 'preview') previewAfter = true;
      cancel(true);
    }
    pending = { id: ++serial, done, kind };
    working(true);
    worker.postMessage({ id: pending.id, job: theJob, catalogue: state.catalogue });
  }
  function cancel(quiet) {
    if (!pending) return;
    worker.terminate();
    pending = null;
    working(false);
    startWorker();
    if (!quiet) $('status').textContent = text('cancelled');
  }

  // --- results ---
  function show(result) {
    const answer = result.answer;
    $('error').textContent = answer.ok ? '' : answer.error;
    const warnings = $('warnings');
    warnings.textContent = '';
    for (const line of answer.warnings || []) warnings.appendChild(document.createElement('li')).textContent = line;
    if (answer.report) $('report').textContent = answer.report;
  }
  function download(name, bytes) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }
  function baseName() {
    const name = (state.picture && state.picture.name) || 'ombrelo';
    return name.replace(/\.[^.]*$/, '');
  }
  function make(extension, dxfHoles) {
    if (!state.picture) {
      $('error').textContent = text('noPicture');
      return;
    }
    const output = baseName() + extension;
    send(job(output, dxfHoles, 'text'), (result) => {
      show(result);
      if (!result.answer.ok) {
        $('status').textContent = '';
        return;
      }
      if (result.files.length === 1) download(result.files[0].name, result.files[0].bytes);
      else if (result.files.length > 1) download(baseName() + '.zip', Zip.make(result.files));
      $('status').textContent = text('done', result.files.map((f) => f.name).join(', ')) + ` (${result.seconds.toFixed(2)} s)`;
    });
  }

  // --- the preview: the sheet drawn from the report's run of the same job ---
  let previewTimer = null;
  function changed() {
    save();
    clearTimeout(previewTimer);
    previewTimer = setTimeout(preview, 300);
  }
  function preview() {
    if (!state.picture) return;
    const canvas = $('preview');
    const theJob = job('', undefined, 'text');
    theJob.preview = { width: 800, height: 600, backlit: $('backlit').checked };
    // What the picture shows, for those who check it against the conditions.
    const shows = [$('width').value.trim(), $('height').value.trim(), $('pitch').value.trim(), $('layout').value === 'honeycomb',
      state.dies.join(' '), theJob.preview.backlit].join('|');
    const options = new TextDecoder().decode(settingsFile());
    send(theJob, (result) => {
      show(result);
      $('status').textContent = result.answer.ok ? text('ready') + ` (${result.seconds.toFixed(2)} s)` : '';
      if (result.preview) drawPreview(result.preview);
      canvas.dataset.shows = result.preview ? shows : '';
      canvas.dataset.options = result.preview ? options : '';
    }, 'preview');
  }
  function drawPreview(picture) {
    const canvas = $('preview');
    canvas.width = picture.width;
    canvas.height = picture.height;
    canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(picture.rgba), picture.width, picture.height), 0, 0);
  }

  // --- files ---
  async function readFile(file) { return new Uint8Array(await file.arrayBuffer()); }
  async function takePicture(file) {
    state.picture = { name: file.name, bytes: await readFile(file) };
    $('pictureName').textContent = file.name;
    changed();
  }
  async function loadSamples() {
    for (const name of ['start', 'stop']) {
      const response = await fetch(`samples/${name}.nct`);
      state.samples[name] = { name: name + '.nct', bytes: new Uint8Array(await response.arrayBuffer()) };
    }
    for (const name of ['steel', 'stainless', 'aluminium']) {
      try { state.materials[name] = new Uint8Array(await (await fetch(`samples/materials/${name}.ini`)).arrayBuffer()); } catch (e) { /* none */ }
    }
    try { state.catalogue = await (await fetch('messages-ja.json')).text(); } catch (e) { state.catalogue = ''; }
  }

  // --- jobs ---
  // A job's text (or base64 bytes of code page 932) as the page shows it.
  function jobText(value) {
    if (typeof value === 'string') return value;
    if (value && typeof value.base64 === 'string') return new TextDecoder('shift_jis').decode(fromBase64(value.base64));
    return '';
  }
  async function openJob(file) {
    const bytes = await readFile(file);
    let document;
    try { document = JSON.parse(new TextDecoder().decode(bytes)); } catch (e) { document = null; }
    const c = (document && document.conditions) || {};
    const conditions = { width: jobText(c.width), height: jobText(c.height), centerX: jobText(c.centerX) || '0.0',
      centerY: jobText(c.centerY) || '0.0', pitch: jobText(c.pitch) || '10.0', honeycomb: !!c.honeycomb,
      dies: Array.isArray(c.dies) ? c.dies.map(jobText) : [] };
    const picture = (document && document.picture) || {};
    const named = String(picture.given || picture.path || 'picture.jpg').replace(/^.*[\/\\]/, '');
    state.job = { name: file.name, bytes, conditions, embedded: typeof picture.embedded === 'string' };
    if (state.job.embedded) state.picture = { name: named, bytes: fromBase64(picture.embedded) };
    $('width').value = conditions.width;
    $('height').value = conditions.height;
    $('centerX').value = conditions.centerX;
    $('centerY').value = conditions.centerY;
    $('pitch').value = conditions.pitch;
    $('layout').value = conditions.honeycomb ? 'honeycomb' : 'square';
    if (conditions.dies.length) state.dies = conditions.dies.slice();
    showDies();
    showJob();
    changed();
  }
  function showJob() {
    $('jobName').textContent = state.job ? text('jobOpen', state.job.name) : '';
    $('closeJob').disabled = !state.job;
    if (state.picture) $('pictureName').textContent = state.picture.name;
  }
  function saveJob() {
    if (!state.picture && !(state.job && state.job.embedded)) {
      $('error').textContent = text('noPicture');
      return;
    }
    const theJob = job('', undefined, undefined);
    theJob.saveJob = baseName() + '.ombrelo';
    theJob.embedPicture = $('embedPicture').checked;
    send(theJob, (result) => {
      show(result);
      if (!result.answer.ok) {
        $('status').textContent = '';
        return;
      }
      for (const file of result.files) download(file.name, file.bytes);
      $('status').textContent = text('done', result.files.map((f) => f.name).join(', '));
    });
  }

  // --- wiring ---
  // Kept by the browser once loaded, the page opens again without a network.
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
  restore();
  applyLanguage();
  showDies();
  startWorker();
  $('status').textContent = text('loading');
  loadSamples().then(() => { $('status').textContent = text('ready'); document.body.dataset.ready = '1'; });
  $('language').onchange = () => { state.lang = $('language').value; applyLanguage(); changed(); };
  for (const id of fieldIds) {
    $(id).addEventListener('change', changed);
    $(id).addEventListener('input', changed);
  }
  $('picture').onchange = () => { if ($('picture').files[0]) takePicture($('picture').files[0]); };
  const drop = $('drop');
  drop.ondragover = (e) => { e.preventDefault(); drop.classList.add('over'); };
  drop.ondragleave = () => drop.classList.remove('over');
  drop.ondrop = (e) => {
    e.preventDefault();
    drop.classList.remove('over');
    if (e.dataTransfer.files[0]) takePicture(e.dataTransfer.files[0]);
  };
  for (const key of fileKeys) {
    $(key).onchange = async () => {
      const file = $(key).files[0];
      if (file) state.files[key] = { name: file.name, bytes: await readFile(file) };
      changed();
    };
  }
  $('forgetFiles').onclick = () => { state.files = {}; for (const key of fileKeys) $(key).value = ''; changed(); };
  $('jobFile').onchange = () => { if ($('jobFile').files[0]) openJob($('jobFile').files[0]); };
  $('closeJob').onclick = () => { state.job = null; $('jobFile').value = ''; showJob(); changed(); };
  $('makeJob').onclick = saveJob;
  for (const kind of ['add', 'insert', 'edit', 'delete']) $('die' + kind[0].toUpperCase() + kind.slice(1)).onclick = () => dieAction(kind);
  $('makeNct').onclick = () => make(postExtension());
  $('makeDxf').onclick = () => make('.dxf', $('dxfHoles').value);
  $('makeDiesDxf').onclick = () => make('.dxf', 'dies');
  $('makeSvg').onclick = () => make('.svg');
  $('makeGcode').onclick = () => make('.gcode');
  $('cancel').onclick = () => cancel(false);
})();
