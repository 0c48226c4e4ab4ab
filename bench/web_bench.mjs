// Measures tavrelon.html in headless Chromium (see web_bench.sh). Each run
// opens the page in a fresh browser context from disk.
//   - ready: from the start of navigation to the page's "tavrelon-ready"
//     mark, set once the first calculator is built, focused and the library
//     answers (the browser's own clock);
//     Beside it, the same for an empty page that sets the mark in its only
//     script: what any page costs the browser here (a fresh renderer);
//   - press: a click on the calculator's button until the report is in the
//     DOM (the handler's time) and until it is laid out, the first press of
//     a fresh page and later ones. The frame that shows it follows at the
//     display's next refresh, which no page can hasten.
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { guardedContext, launchChromium, median, ms, openPage } from './page_bench.mjs';

const page = process.env.TAVRELON_PAGE;
const runs = Number(process.env.RUNS ?? 15);
const empty = join(mkdtempSync(join(tmpdir(), 'web-bench-')), 'empty.html');
writeFileSync(empty, '<!DOCTYPE html><html><body><script>' +
  'performance.mark("tavrelon-ready");document.documentElement.dataset.ready="true"</script>');

// One press in the page: fill the form, click, time until the report has
// lines and until the frame after that.
async function press(tab, action, form, fill) {
  await tab.click(`[data-testid="${action}"]`);
  return tab.evaluate(async ({ form, fill }) => {
    for (const [control, value] of Object.entries(fill)) {
      const element = document.querySelector(`[data-testid="${form}-${control}"]`);
      if (element instanceof HTMLSelectElement) {
        element.selectedIndex = value;
        element.dispatchEvent(new Event('change'));
      } else {
        element.value = value;
      }
    }
    const list = document.querySelector(`[data-testid="${form}-List1"]`);
    list.replaceChildren();
    const button = document.querySelector(`[data-testid="${form}-Command1"]`);
    const start = performance.now();
    button.click();
    const inDom = performance.now() - start;
    if (list.children.length === 0)
      throw new Error(`${form}: no report`);
    list.lastElementChild.getBoundingClientRect(); // style and layout, now
    return { inDom, shown: performance.now() - start };
  }, { form, fill });
}

const Calculators = [
  ['General_Formula', 'Form2', { Combo1: 0, Text1: '2', Text2: '5' }],
  ['Single_Return_Period_Formula', 'Form3', { Combo1: 6, Combo2: 9, Combo3: 59 }],
  ['Interval_Formula', 'Form4', { Combo1: 0, Text1: '0.8', Text2: '15' }],
  ['Inquiry_Form', 'Form5', { Combo1: 7, Combo2: 0, Combo3: 199 }],
];

const browser = await launchChromium();
const ready = [];
const emptyReady = [];
const presses = Object.fromEntries(Calculators.map(([, form]) => [form, { first: [], later: [] }]));
try {
  for (let run = 0; run < runs; ++run) {
    const { context, trouble } = await guardedContext(browser, { viewport: { width: 1366, height: 768 } });
    const blank = await openPage(context, empty);
    emptyReady.push(await blank.evaluate(() => performance.getEntriesByName('tavrelon-ready')[0].startTime));
    await blank.close();
    const tab = await openPage(context, page);
    ready.push(await tab.evaluate(() => performance.getEntriesByName('tavrelon-ready')[0].startTime));
    for (const [action, form, fill] of Calculators) {
      presses[form].first.push(await press(tab, action, form, fill));
      for (let i = 0; i < 5; ++i)
        presses[form].later.push(await press(tab, action, form, fill));
    }
    await context.close();
    if (trouble.requests.length || trouble.errors.length)
      throw new Error(`the page asked for ${trouble.requests} or failed: ${trouble.errors}`);
  }
} finally {
  await browser.close();
}

const bytes = readFileSync(page);
console.log(`tavrelon.html: ${bytes.length} bytes (${(bytes.length / 1048576).toFixed(2)} MiB), ` +
            `${gzipSync(bytes, { level: 9 }).length} bytes gzip-compressed; target ≤ 1.5 MB`);
console.log(`first usable calculator, from navigation start (${runs} runs): median ${ms(median(ready))}, ` +
            `range ${ms(Math.min(...ready))}–${ms(Math.max(...ready))}; target ≤ 300 ms`);
console.log(`an empty page's script, from navigation start: median ${ms(median(emptyReady))}, ` +
            `range ${ms(Math.min(...emptyReady))}–${ms(Math.max(...emptyReady))}`);
for (const [, form] of Calculators) {
  const { first, later } = presses[form];
  console.log(`${form} press of 计算 to report: first ${ms(median(first.map((p) => p.inDom)))} in the DOM, ` +
              `${ms(median(first.map((p) => p.shown)))} laid out; later ` +
              `${ms(median(later.map((p) => p.inDom)))} / ${ms(median(later.map((p) => p.shown)))}; target ≤ 5 ms`);
}
