// SPDX-License-Identifier: GPL-3.0-or-later
// The page's worker: the module and one job at a time, off the page's thread so that the page
// never freezes; the page ends the worker to cancel a job.
importScripts('ombrelo.js', 'job.js');

const ready = OmbreloModule();
let catalogued = false;

self.onmessage = async (event) => {
  const { id, job, catalogue } = event.data;
  try {
    const Module = await ready;
    if (!catalogued && catalogue) {
      Module.setCatalogue(catalogue);
      catalogued = true;
    }
    // How far a façade's run is: its panels built are the first half, their files the second.
    Module.onProgress = (stage, done, total) => {
      self.postMessage({ id, progress: (stage === 0 ? 0 : 0.5) + (total > 0 ? done / total : 0) * 0.5 });
    };
    const started = performance.now();
    const result = OmbreloJob.runJob(Module, job);
    result.seconds = (performance.now() - started) / 1000;
    const buffers = result.files.map((file) => file.bytes.buffer);
    if (result.preview) buffers.push(result.preview.rgba.buffer);
    self.postMessage({ id, result }, buffers);
  } catch (e) {
    self.postMessage({ id, result: { answer: { ok: false, error: String(e && e.message ? e.message : e), warnings: [] }, files: [] } });
  }
};
