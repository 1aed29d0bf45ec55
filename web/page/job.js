// SPDX-License-Identifier: GPL-3.0-or-later
// One job through the module: the page's files laid out in a folder of the module's file system as
// the batch command finds them (the settings file, machines/, posts/ and materials/ beside it, the
// fragments, the picture or the job file), the batch command run there on its arguments, the files
// written read back. Shared by the page's worker and the tests under node, which run the native
// batch command on the same folder and arguments.
(function (root) {
  'use strict';

  // job: { picture: {name, bytes}, jobFile: {name, bytes} (a job opened: the picture, when given,
  //        lies beside it), settings: bytes or text, start, stop: bytes or text,
  //        machines, posts, materials: {NAME: bytes}, output: "out.nct" or "" (none),
  //        width, height, centerX, centerY, pitch, honeycomb, dies, report ("text" or "json"),
  //        compareOrders, saveJob: "name.ombrelo", embedPicture,
  //        preview: {width, height, backlit}, lang: "en" or "ja", args: [more arguments] }
  // The files it needs, by their places in the folder.
  function filesOf(job) {
    const files = [];
    const safe = (name) => String(name).replace(/[\/\\]/g, '_');
    if (job.picture) files.push([safe(job.picture.name), job.picture.bytes]);
    if (job.jobFile) files.push([safe(job.jobFile.name), job.jobFile.bytes]);
    files.push(['ombrelo.ini', job.settings || '']);
    files.push(['start.nct', job.start || '']);
    files.push(['stop.nct', job.stop || '']);
    for (const [name, bytes] of Object.entries(job.machines || {})) files.push(['machines/' + safe(name) + '.ini', bytes]);
    for (const [name, bytes] of Object.entries(job.posts || {})) files.push(['posts/' + safe(name) + '.post', bytes]);
    for (const [name, bytes] of Object.entries(job.materials || {})) files.push(['materials/' + safe(name) + '.ini', bytes]);
    return files;
  }
  const folders = ['machines', 'posts', 'materials', 'out'];

  // The batch command's arguments, the folder its current one.
  function argumentsOf(job) {
    const safe = (name) => String(name).replace(/[\/\\]/g, '_');
    // A job brings its own fragments: the folder's are the local ones only without a job.
    const args = ['--settings', 'ombrelo.ini', ...(job.jobFile ? [] : ['--fragments', '.']), '--lang', job.lang === 'ja' ? 'ja' : 'en',
      '--jobs', '1'];
    if (job.output) args.push('-o', 'out/' + safe(job.output));
    const given = (value) => value !== undefined && value !== null && value !== '';
    if (given(job.width)) args.push('--width', String(job.width));
    if (given(job.height)) args.push('--height', String(job.height));
    if (given(job.pitch)) args.push('--pitch', String(job.pitch));
    if (given(job.centerX)) args.push('--centre-x', String(job.centerX));
    if (given(job.centerY)) args.push('--centre-y', String(job.centerY));
    if (job.honeycomb) args.push('--honeycomb');
    for (const die of job.dies || []) args.push('--die', die);
    if (job.report) args.push('--report', job.report);
    if (job.compareOrders) args.push('--compare-orders');
    // Beside the picture, so that the job names it by its bare name.
    if (job.saveJob) args.push('--save-job', safe(job.saveJob));
    if (job.embedPicture) args.push('--embed-picture');
    if (job.preview) {
      args.push('--preview', 'preview.png', '--preview-size', `${job.preview.width}x${job.preview.height}`);
      if (job.preview.backlit) args.push('--backlit');
    }
    args.push(...(job.args || []));
    args.push(job.jobFile ? safe(job.jobFile.name) : safe((job.picture && job.picture.name) || 'picture.jpg'));
    return args;
  }

  // The error stream's lines without the command's name; the last one of a failed run is its error.
  function answerOf(result) {
    const lines = result.err.split('\n').filter((line) => line !== '').map((line) => line.replace(/^ombrelo-batch: /, ''));
    const answer = { ok: result.code === 0, code: result.code, warnings: lines, report: result.out };
    if (!answer.ok) {
      answer.error = lines.length ? lines[lines.length - 1] : 'exit ' + result.code;
      answer.warnings = lines.slice(0, -1);
      answer.usage = result.code === 2;
    }
    return answer;
  }

  function removeTree(FS, path) {
    for (const name of FS.readdir(path)) {
      if (name === '.' || name === '..') continue;
      const child = path + '/' + name;
      if (FS.isDir(FS.lstat(child).mode)) removeTree(FS, child);
      else FS.unlink(child);
    }
    FS.rmdir(path);
  }

  // Returns { answer: {ok, code, error, warnings, report}, files: [{name, bytes}], preview } with
  // the outputs' names as written (out-R1C1.nct, ..., the job last). `folder` (absolute) is where the
  // job is laid out, and removed after it; by default /ombrelo, which a saved job names as the
  // picture's folder.
  function runJob(Module, job, folder) {
    const FS = Module.FS;
    // The module's files carry the modes its C library gives them; the page reads them all.
    FS.ignorePermissions = true;
    const place = folder || '/ombrelo';
    let at = '';
    for (const part of place.split('/').filter(Boolean)) {
      at += '/' + part;
      if (!FS.analyzePath(at).exists) FS.mkdir(at);
    }
    const before = FS.cwd();
    try {
      for (const name of folders) FS.mkdir(place + '/' + name);
      for (const [name, bytes] of filesOf(job)) FS.writeFile(place + '/' + name, bytes);
      FS.chdir(place);
      const result = JSON.parse(Module.runBatch(JSON.stringify({ args: argumentsOf(job) })));
      const answer = answerOf(result);
      const files = FS.readdir(place + '/out').filter((name) => name !== '.' && name !== '..').sort()
        .map((name) => ({ name, bytes: FS.readFile(place + '/out/' + name) }));
      const saved = job.saveJob && place + '/' + String(job.saveJob).replace(/[\/\\]/g, '_');
      if (saved && FS.analyzePath(saved).exists) files.push({ name: saved.slice(saved.lastIndexOf('/') + 1), bytes: FS.readFile(saved) });
      let preview = null;
      if (job.preview && answer.ok && FS.analyzePath(place + '/preview.png').exists) {
        const raw = FS.readFile(place + '/preview.png');
        const view = new DataView(raw.buffer, raw.byteOffset, raw.byteLength);
        preview = { width: view.getUint32(0, true), height: view.getUint32(4, true), rgba: raw.slice(8) };
      }
      return { answer, files, preview };
    } finally {
      FS.chdir(before);
      removeTree(FS, place);
    }
  }

  const api = { runJob, argumentsOf, filesOf, folders, answerOf };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.OmbreloJob = api;
})(typeof self !== 'undefined' ? self : globalThis);
