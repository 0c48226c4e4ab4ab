// The Batch tab in headless Chromium against tavrelon-cli batch on the same
// file (see web_batch_bench.sh). Each run opens the page afresh from disk,
// chooses the file a second after opening the tab (whose worker starts with
// it), and times from the file input's change event to the tab showing the
// result (reading, the job, the table), on the page's clock. Meanwhile the
// resident memory of Chromium's processes is sampled from /proc every
// 20 ms: the renderer (the tab, its worker and the WebAssembly memory) and
// all of Chromium's processes together (the output Blob is kept by the
// browser process).
import { readFileSync, readdirSync } from 'node:fs';

import { guardedContext, launchChromium, openPage } from './page_bench.mjs';

const [page, ...files] = process.argv.slice(2);
const runs = Number(process.env.RUNS ?? 3);

function descendants(root) {
  const parents = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name))
      continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      parents.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch { /* gone */ }
  }
  const found = new Set([root]);
  for (let grown = true; grown;) {
    grown = false;
    for (const [pid, parent] of parents) {
      if (found.has(parent) && !found.has(pid)) {
        found.add(pid);
        grown = true;
      }
    }
  }
  found.delete(root);
  return [...found];
}

// Resident memory in MiB: { renderer, all }.
function memory() {
  let renderer = 0;
  let all = 0;
  for (const pid of descendants(process.pid)) {
    try {
      const rss = Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1] ?? 0);
      all += rss;
      if (readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer'))
        renderer += rss;
    } catch { /* gone */ }
  }
  return { renderer: renderer / 1024, all: all / 1024 };
}

const browser = await launchChromium();
for (const file of files) {
  for (let run = 0; run < runs; ++run) {
    const { context } = await guardedContext(browser);
    const tab = await openPage(context, page);
    await tab.click('[data-testid="Tab-Batch"]');
    // The tab starts its worker when it opens; a user takes longer than
    // this to choose a file.
    await tab.waitForTimeout(1000);
    await tab.evaluate(() => {
      const section = document.querySelector('[data-testid="Batch"]');
      document.querySelector('[data-testid="Batch-File"]').addEventListener('change', () => {
        window.batchStart = performance.now();
      }, { capture: true });
      new MutationObserver(() => {
        if (section.dataset.state === 'done')
          window.batchTime = performance.now() - window.batchStart;
      }).observe(section, { attributes: true });
    });
    const before = memory();
    const peak = { ...before };
    const sampler = setInterval(() => {
      const now = memory();
      peak.renderer = Math.max(peak.renderer, now.renderer);
      peak.all = Math.max(peak.all, now.all);
    }, 20);
    await tab.setInputFiles('[data-testid="Batch-File"]', file);
    await tab.waitForFunction(() => window.batchTime !== undefined, null,
                              { timeout: 600_000, polling: 50 });
    clearInterval(sampler);
    const time = await tab.evaluate(() => window.batchTime);
    const summary = await tab.textContent('[data-testid="Batch-Summary"]');
    console.log(JSON.stringify({ file, run, seconds: time / 1000, summary,
                                 before, peak }));
    await context.close();
  }
}
await browser.close();
