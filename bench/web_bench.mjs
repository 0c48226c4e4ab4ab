// Measures tavrelon.html in headless Chromium (see web_bench.sh). Each run
// opens the page in a fresh browser context from disk.
//   - ready: from the start of navigation to the page's "tavrelon-ready"
//     mark, set once the first calculator is built, focused and the library
//     answers (the browser's own clock);
//     Beside it, the same for an empty page that sets the mark in its only
//     script: what any page costs the browser here (a fresh renderer);
//     Where that time goes, by the page's own marks: the file read
//     (responseEnd), the HTML parsed and the page's script compiled
//     (tavrelon-script, the script's first statement), the library's
//     WebAssembly decoded, compiled and instantiated (tavrelon-library), the
//     first calculator built (tavrelon-ready); and the first paint, which
//     shows the loading sign. One traced load splits the first part into
//     decoding, parsing and compiling, by Chromium's own trace events;
//   - press: a click on the calculator's button until the report is in the
//     DOM (the handler's time) and until it is laid out, the first press of
//     a fresh page and later ones. The frame that shows it follows at the
//     display's next refresh, which no page can hasten.
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { guardedContext, launchChromium, median, ms, openPage, pageUrl } from './page_bench.mjs';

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
const phases = { read: [], script: [], library: [], ready: [], paint: [] };
let traced = {};
const presses = Object.fromEntries(Calculators.map(([, form]) => [form, { first: [], later: [] }]));
try {
  for (let run = 0; run < runs; ++run) {
    const { context, trouble } = await guardedContext(browser, { viewport: { width: 1366, height: 768 } });
    const blank = await openPage(context, empty);
    emptyReady.push(await blank.evaluate(() => performance.getEntriesByName('tavrelon-ready')[0].startTime));
    await blank.close();
    const tab = await openPage(context, page);
    const marks = await tab.evaluate(() => {
      const at = (name) => performance.getEntriesByName(name)[0]?.startTime ?? NaN;
      return {
        read: performance.getEntriesByType('navigation')[0].responseEnd,
        script: at('tavrelon-script'),
        library: at('tavrelon-library'),
        ready: at('tavrelon-ready'),
        paint: at('first-contentful-paint'),
      };
    });
    ready.push(marks.ready);
    for (const [name, value] of Object.entries(marks))
      phases[name].push(value);
    for (const [action, form, fill] of Calculators) {
      presses[form].first.push(await press(tab, action, form, fill));
      for (let i = 0; i < 5; ++i)
        presses[form].later.push(await press(tab, action, form, fill));
    }
    await context.close();
    if (trouble.requests.length || trouble.errors.length)
      throw new Error(`the page asked for ${trouble.requests} or failed: ${trouble.errors}`);
  }
  traced = await tracedOpening(browser);
} finally {
  await browser.close();
}

// One load traced: the main thread's time in decoding the file's text,
// parsing HTML (less the script it runs), compiling and running scripts,
// WebAssembly compilation, and style and layout, until the page is ready.
async function tracedOpening(browser) {
  const { context } = await guardedContext(browser, { viewport: { width: 1366, height: 768 } });
  const tab = await context.newPage();
  const path = join(mkdtempSync(join(tmpdir(), 'web-trace-')), 'trace.json');
  await browser.startTracing(tab, { path, categories: ['devtools.timeline', 'v8', 'blink', 'loading'] });
  await tab.goto(pageUrl(page));
  await tab.waitForSelector('html[data-ready]');
  await browser.stopTracing();
  await context.close();
  const events = JSON.parse(readFileSync(path, 'utf8')).traceEvents;
  // Every renderer's main thread: the page may be moved to a renderer of
  // its own when it leaves about:blank.
  const mains = new Set(events.filter((e) => e.name === 'thread_name' && e.args.name === 'CrRendererMain')
    .map((e) => `${e.pid}:${e.tid}`));
  const sums = {};
  const Kinds = {
    'TextResourceDecoder::Decode': 'decode text', ParseHTML: 'parse HTML (with scripts)',
    'v8.compile': 'compile script', 'v8.run': 'run script (with WebAssembly)',
    RunMicrotasks: 'first view (after the library)', UpdateLayoutTree: 'style', Layout: 'layout',
  };
  for (const e of events) {
    if (mains.has(`${e.pid}:${e.tid}`) && e.ph === 'X' && Kinds[e.name])
      sums[Kinds[e.name]] = (sums[Kinds[e.name]] ?? 0) + e.dur / 1000;
  }
  return sums;
}

const bytes = readFileSync(page);
console.log(`tavrelon.html: ${bytes.length} bytes (${(bytes.length / 1048576).toFixed(2)} MiB), ` +
            `${gzipSync(bytes, { level: 9 }).length} bytes gzip-compressed; target ≤ 1.5 MB`);
console.log(`first usable calculator, from navigation start (${runs} runs): median ${ms(median(ready))}, ` +
            `range ${ms(Math.min(...ready))}–${ms(Math.max(...ready))}; target ≤ 300 ms`);
console.log(`an empty page's script, from navigation start: median ${ms(median(emptyReady))}, ` +
            `range ${ms(Math.min(...emptyReady))}–${ms(Math.max(...emptyReady))}`);
console.log(`  where it goes (medians from navigation start): file read ${ms(median(phases.read))}, ` +
            `script starts ${ms(median(phases.script))}, library ready ${ms(median(phases.library))}, ` +
            `first calculator ${ms(median(phases.ready))}; first paint (the loading sign) ` +
            `${ms(median(phases.paint))}`);
console.log(`  one traced load, main thread: ${Object.entries(traced)
  .map(([kind, time]) => `${kind} ${ms(time)}`).join(', ')}`);
for (const [, form] of Calculators) {
  const { first, later } = presses[form];
  console.log(`${form} press of 计算 to report: first ${ms(median(first.map((p) => p.inDom)))} in the DOM, ` +
              `${ms(median(first.map((p) => p.shown)))} laid out; later ` +
              `${ms(median(later.map((p) => p.inDom)))} / ${ms(median(later.map((p) => p.shown)))}; target ≤ 5 ms`);
}
