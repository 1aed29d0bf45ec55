// SPDX-License-Identifier: GPL-3.0-or-later
// One job through the module: the page's files laid out in the module's file system as the batch
// command finds them (the settings file, machines/ and posts/ beside it, the fragments), the
// request run, the files written read back. Shared by the page's worker and the tests under node.
(function (root) {
  'use strict';

  let serial = 0;

  function removeTree(FS, path) {
    for (const name of FS.readdir(path)) {
      if (name === '.' || name === '..') continue;
      const child = path + '/' + name;
      if (FS.isDir(FS.lstat(child).mode)) removeTree(FS, child);
      else FS.unlink(child);
    }
    FS.rmdir(path);
  }

  // job: { picture: {name, bytes}, settings: bytes or text, start, stop: bytes or text,
  //        machines: {NAME: bytes}, posts: {NAME: bytes}, output: "out.nct" or "" (the report alone),
  //        width, height, pitch, honeycomb, dies, report }
  // Returns { answer, files: [{name, bytes}] } with the names as written (out-R1C1.nct, ...).
  function runJob(Module, job) {
    const FS = Module.FS;
    // The module's files carry the modes its C library gives them; the page reads them all.
    FS.ignorePermissions = true;
    const folder = '/job' + (++serial);
    FS.mkdir(folder);
    FS.mkdir(folder + '/machines');
    FS.mkdir(folder + '/posts');
    FS.mkdir(folder + '/out');
    try {
      const pictureName = (job.picture && job.picture.name) || 'picture.jpg';
      const picture = folder + '/' + pictureName.replace(/[\/\\]/g, '_');
      FS.writeFile(picture, job.picture ? job.picture.bytes : new Uint8Array());
      FS.writeFile(folder + '/ombrelo.ini', job.settings || '');
      FS.writeFile(folder + '/start.nct', job.start || '');
      FS.writeFile(folder + '/stop.nct', job.stop || '');
      for (const [name, bytes] of Object.entries(job.machines || {})) FS.writeFile(folder + '/machines/' + name + '.ini', bytes);
      for (const [name, bytes] of Object.entries(job.posts || {})) FS.writeFile(folder + '/posts/' + name + '.post', bytes);
      const request = {
        picture, pictureName, settings: folder + '/ombrelo.ini', fragments: folder,
        output: job.output ? folder + '/out/' + job.output : '',
      };
      if (job.preview) request.preview = { ...job.preview, path: folder + '/preview.rgba' };
      for (const key of ['width', 'height', 'centerX', 'centerY', 'pitch', 'honeycomb', 'dies', 'report']) {
        if (job[key] !== undefined && job[key] !== null && job[key] !== '') request[key] = job[key];
      }
      const answer = JSON.parse(Module.runJob(JSON.stringify(request)));
      // The messages name the user's files, not the module's folders.
      if (answer.error) answer.error = answer.error.split(folder + '/').join('');
      answer.warnings = (answer.warnings || []).map((line) => line.split(folder + '/').join(''));
      const files = [];
      for (const path of answer.files || []) {
        files.push({ name: path.slice(path.lastIndexOf('/') + 1), bytes: FS.readFile(path) });
      }
      let preview = null;
      if (answer.preview) preview = { width: answer.preview.width, height: answer.preview.height, rgba: FS.readFile(answer.preview.path) };
      return { answer, files, preview };
    } finally {
      removeTree(FS, folder);
    }
  }

  const api = { runJob };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.OmbreloJob = api;
})(typeof self !== 'undefined' ? self : globalThis);
