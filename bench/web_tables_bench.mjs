// A district change in the page's 计算图表 tab, in headless Chromium (run by
// web_bench.sh, or alone: TAVRELON_PAGE=<tavrelon.html> node
// bench/web_tables_bench.mjs). Each change moves between districts of twelve
// fixed periods, so 200 × 12 cells are built by the library, put in the
// table and drawn as twelve curves (ECharts draws in the same task), and the
// table is then laid out. Timed from the choice's change event to the end of
// the layout, by the page's clock (wall time) and, from Chromium's trace, as
// the main thread's CPU time for the task: on a machine busy with other work
// the wall time counts the waits for a core too. Target ≤ 16 ms: one frame.
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { guardedContext, launchChromium, median, ms, openPage } from './page_bench.mjs';

const page = process.env.TAVRELON_PAGE;
const runs = Number(process.env.RUNS ?? 15);
const ChangesPerRun = 12;
// Districts of the outer group and the general-formula ones: twelve periods each.
const Districts = ['花都区', '从化区', '番禺区', '增城区'];
const trace = join(mkdtempSync(join(tmpdir(), 'web-tables-bench-')), 'trace.json');

// The CPU time of each timer task that dispatched a change (and laid the
// table out), in ms.
function taskTimes(path) {
  const events = JSON.parse(readFileSync(path, 'utf8')).traceEvents;
  const tasks = events.filter((e) => e.name === 'TimerFire' && e.ph === 'X');
  return events.filter((e) => e.name === 'EventDispatch' && e.args?.data?.type === 'change')
    .map((change) => {
      const task = tasks.filter((t) => t.tid === change.tid && t.ts <= change.ts &&
                                       t.ts + t.dur >= change.ts + change.dur)
        .sort((a, b) => a.dur - b.dur)[0];
      return task.tdur / 1000;
    });
}

const browser = await launchChromium();
const wall = { first: [], later: [] };
const cpu = { first: [], later: [] };
try {
  for (let run = 0; run < runs; ++run) {
    const { context, trouble } = await guardedContext(browser, { viewport: { width: 1366, height: 768 } });
    const tab = await openPage(context, page);
    await tab.click('[data-testid="Tab-Tables"]');
    await tab.waitForSelector('[data-testid="Tables-Table"] tbody tr');
    await browser.startTracing(tab, { path: trace, categories: ['devtools.timeline', 'toplevel'] });
    for (let change = 0; change < ChangesPerRun; ++change) {
      const time = await tab.evaluate(async (district) => {
        await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
        const box = document.querySelector('[data-testid="Tables-District"]');
        const table = document.querySelector('[data-testid="Tables-Table"]');
        const chart = document.querySelector('[data-testid="Tables-Chart"]');
        box.selectedIndex = [...box.options].findIndex((option) => option.textContent === district);
        const start = performance.now();
        box.dispatchEvent(new Event('change'));
        const rows = table.tBodies[0].rows;
        rows[rows.length - 1].getBoundingClientRect(); // style and layout, now
        const shown = performance.now() - start;
        if (rows.length !== 200 || rows[0].cells.length !== 13)
          throw new Error(`${district}: ${rows.length} rows of ${rows[0]?.cells.length} cells`);
        if (chart.querySelectorAll('path[fill="none"][stroke-width="2"]').length < 12)
          throw new Error(`${district}: fewer than twelve curves drawn`);
        return shown;
      }, Districts[change % Districts.length]);
      (change === 0 ? wall.first : wall.later).push(time);
    }
    await browser.stopTracing();
    const [firstTask, ...laterTasks] = taskTimes(trace);
    cpu.first.push(firstTask);
    cpu.later.push(...laterTasks);
    await context.close();
    if (trouble.requests.length || trouble.errors.length)
      throw new Error(`the page asked for ${trouble.requests} or failed: ${trouble.errors}`);
  }
} finally {
  await browser.close();
}

const range = (values) => `${ms(Math.min(...values))}–${ms(Math.max(...values))}`;
console.log(`计算图表 district change to the table laid out and twelve curves drawn, 200 × 12 cells ` +
            `(${runs} runs of ${ChangesPerRun}, medians); target ≤ 16 ms`);
for (const [name, key] of [['first change of a page', 'first'], ['later changes', 'later']])
  console.log(`  ${name}: wall ${ms(median(wall[key]))} (${range(wall[key])}), ` +
              `main thread's CPU ${ms(median(cpu[key]))} (${range(cpu[key])})`);
