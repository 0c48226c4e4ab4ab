// A storm sewer network of N segments (bench/sewer_network.py) chosen in
// the page's 管渠设计 tab, in headless Chromium from disk, beside
// `tavrelon-cli pipes FILE -P 3` on the same file (its CSV to a file). Each
// page run opens the page afresh, sets P, and chooses the file a second
// after opening the tab (whose worker starts with it, as a user takes longer
// than that); it is timed on the page's clock from the file input's change
// event to the tab's result in the DOM (reading, the design, the first page
// of rows, the longest path's profile) and to the frame that shows it. Not
// a test: it prints medians and the ratio to the command line (target ≤ 2).
// Usage: node bench/web_pipes_bench.mjs [N]   (N = 10000, RUNS = 5;
//        TAVRELON_PAGE and TAVRELON_CLI name the built page and command line)
import { spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { guardedContext, launchChromium, median, openPage } from './page_bench.mjs';

const root = new URL('..', import.meta.url).pathname;
const pagePath = process.env.TAVRELON_PAGE ?? join(root, 'build/web/web/tavrelon.html');
const cliPath = process.env.TAVRELON_CLI ?? join(root, 'build/default/cli/tavrelon-cli');
const runs = Number(process.env.RUNS ?? 5);
const segments = Number(process.argv[2] ?? 10000);

const work = mkdtempSync(join(tmpdir(), 'tavrelon-pipes-bench-'));
const network = join(work, 'network.csv');
const generated = spawnSync('python3', [join(root, 'bench/sewer_network.py'), String(segments)]);
if (generated.status !== 0)
  throw new Error(generated.stderr.toString());
writeFileSync(network, generated.stdout);

function cliRun() {
  const start = process.hrtime.bigint();
  const run = spawnSync(cliPath, ['pipes', network, '-P', '3', '-o', join(work, 'cli.csv')]);
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (run.status !== 0)
    throw new Error(run.stderr.toString());
  return seconds;
}

async function pageRun(browser) {
  const { context, trouble } = await guardedContext(browser);
  const tab = await openPage(context, pagePath, 'Pipes');
  await tab.fill('[data-testid="Pipes-Period"]', '3');
  await tab.waitForTimeout(1000);
  await tab.evaluate(() => {
    const section = document.querySelector('[data-testid="Pipes"]');
    document.querySelector('[data-testid="Pipes-File"]').addEventListener('change', () => {
      window.pipesStart = performance.now();
    }, { capture: true });
    new MutationObserver(() => {
      if (section.dataset.state !== 'done' || window.pipesDone !== undefined)
        return;
      window.pipesDone = performance.now() - window.pipesStart;
      requestAnimationFrame(() => setTimeout(() => {
        window.pipesShown = performance.now() - window.pipesStart;
      }, 0));
    }).observe(section, { attributes: true });
  });
  await tab.setInputFiles('[data-testid="Pipes-File"]', network);
  await tab.waitForFunction(() => window.pipesShown !== undefined, null,
                            { timeout: 120_000, polling: 50 });
  const times = await tab.evaluate(() => ({ done: window.pipesDone, shown: window.pipesShown }));
  const summary = await tab.textContent('[data-testid="Pipes-Summary"]');
  await context.close();
  if (trouble.requests.length || trouble.errors.length)
    throw new Error(JSON.stringify(trouble));
  return { ...times, summary };
}

const browser = await launchChromium();
const cli = [];
const page = [];
for (let run = 0; run < runs; ++run) {
  cli.push(cliRun());
  page.push(await pageRun(browser));
}
await browser.close();

const load = spawnSync('cut', ['-d', ' ', '-f', '1-3', '/proc/loadavg']).stdout.toString().trim();
const cliSeconds = median(cli);
const done = median(page.map((run) => run.done)) / 1000;
const shown = median(page.map((run) => run.shown)) / 1000;
console.log(`${segments} segments, medians of ${runs} (load average ${load}); ${page[0].summary}`);
console.log(`tavrelon-cli pipes -P 3: ${cliSeconds.toFixed(3)} s`);
console.log(`the page, the change event to the result in the DOM: ${done.toFixed(3)} s ` +
            `(${(done / cliSeconds).toFixed(1)} ×); to the frame that shows it: ` +
            `${shown.toFixed(3)} s (${(shown / cliSeconds).toFixed(1)} ×)`);
