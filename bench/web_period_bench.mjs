// A year of 1-minute readings (525,600 rows, a few storms) chosen in the
// page's 实测重现期 tab, in headless Chromium from disk, beside
// `tavrelon-cli event` on the same file. The scan runs on the page's own
// thread, so this is how long the page stays busy: from the file's choice to
// the table of maxima in the DOM (the page's clock), and how long a click on
// another tab, made at once, waits for its answer. Not a test: it prints
// medians.
// Usage: node bench/web_period_bench.mjs   (RUNS=3; TAVRELON_PAGE and
//        TAVRELON_CLI name the built page and command line)
import { spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { guardedContext, launchChromium, median, openPage } from './page_bench.mjs';

const root = new URL('..', import.meta.url).pathname;
const pagePath = process.env.TAVRELON_PAGE ?? join(root, 'build/web/web/tavrelon.html');
const cliPath = process.env.TAVRELON_CLI ?? join(root, 'build/default/cli/tavrelon-cli');
const runs = Number(process.env.RUNS ?? 3);

// A storm every few weeks on a dry year; the same file every time.
function yearOfMinutes() {
  const lines = ['time,depth'];
  const start = Date.UTC(2025, 0, 1);
  for (let k = 0; k < 525600; ++k) {
    const stamp = new Date(start + k * 60000).toISOString().slice(0, 16).replace('T', ' ');
    const inStorm = k % 40000 < 180;
    const depth = inStorm ? (((k * 7919) % 23) / 10).toFixed(1) : '0';
    lines.push(`${stamp},${depth}`);
  }
  return lines.join('\n') + '\n';
}

const file = join(mkdtempSync(join(tmpdir(), 'web-period-bench-')), 'year.csv');
writeFileSync(file, yearOfMinutes());

const cli = [];
for (let run = 0; run < runs; ++run) {
  const started = process.hrtime.bigint();
  const done = spawnSync(cliPath, ['event', '越秀区', file], { stdio: 'ignore' });
  if (done.status !== 0)
    throw new Error(`tavrelon-cli event failed (${done.status})`);
  cli.push(Number(process.hrtime.bigint() - started) / 1e6);
}

const browser = await launchChromium();
const scans = [];
const clicks = [];
for (let run = 0; run < runs; ++run) {
  const { context } = await guardedContext(browser, { viewport: { width: 1366, height: 768 } });
  const page = await openPage(context, pagePath, 'Period');
  // The page's clock: the file input's change, then the table's first row.
  await page.evaluate(() => {
    const input = document.querySelector('[data-testid="Period-File"]');
    const table = document.querySelector('[data-testid="Period-Table"]');
    window.benchTimes = {};
    input.addEventListener('change', () => { window.benchTimes.chosen = performance.now(); },
                           { capture: true });
    new MutationObserver(() => {
      if (table.querySelector('tbody tr') && !window.benchTimes.shown)
        window.benchTimes.shown = performance.now();
    }).observe(table, { childList: true, subtree: true });
  });
  await page.setInputFiles('[data-testid="Period-File"]', file);
  await page.waitForFunction(() => window.benchTimes.chosen !== undefined);
  // A click made while the record is read waits for the page.
  const clicked = Date.now();
  await page.click('[data-testid="Tab-Storm"]');
  clicks.push(Date.now() - clicked);
  await page.waitForFunction(() => window.benchTimes.shown !== undefined, null, { timeout: 300000 });
  const times = await page.evaluate(() => window.benchTimes);
  scans.push(times.shown - times.chosen);
  await context.close();
}
await browser.close();

const load = spawnSync('cat', ['/proc/loadavg'], { encoding: 'utf8' }).stdout.split(' ').slice(0, 3);
console.log(`Load average: ${load.join(' ')}; ${runs} runs, medians`);
console.log(`tavrelon-cli event, a year of minutes:       ${median(cli).toFixed(0)} ms`);
console.log(`page, file chosen to table shown:            ${median(scans).toFixed(0)} ms`);
console.log(`page, a click on another tab meanwhile:      ${median(clicks).toFixed(0)} ms`);
