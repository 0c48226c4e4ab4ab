// The Storm tab in a real browser, driven as a user: every download read
// back and compared byte for byte with what tavrelon-cli storm writes for
// the same inputs, the total and the peak as its --explain states them, and
// wrong inputs answered by the library's sentence beside their field while
// the last storm stays. Nothing fetched, no console error.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { guardedContext, launchChromium, openPage } from './browser.mjs';

const Page = process.env.TAVRELON_PAGE;
const Cli = process.env.TAVRELON_CLI;
const Screenshots = process.env.TAVRELON_SCREENSHOTS; // a directory, or none
const id = (name) => `[data-testid="${name}"]`;

function cli(args) {
  const run = spawnSync(Cli, args);
  return { status: run.status, stdout: run.stdout, stderr: run.stderr.toString('utf8') };
}

// The sentence tavrelon-cli gives for a refused argument, without its name.
function cliSentence(args) {
  const run = cli(args);
  assert.equal(run.status, 2, run.stderr);
  return run.stderr.trimEnd().replace(/^tavrelon-cli: /, '');
}

async function fill(page, inputs) {
  await page.selectOption(id('Storm-District'), { label: inputs.district });
  await page.selectOption(id('Storm-Pattern'), { index: inputs.pattern === 'alternating-block' ? 1 : 0 });
  for (const [control, text] of [['Period', inputs.P], ['Duration', inputs.T], ['Step', inputs.dt],
                                 ['Peak', inputs.r]])
    await page.fill(id(`Storm-${control}`), text);
}

async function download(page, format) {
  const [file] = await Promise.all([page.waitForEvent('download'),
                                    page.click(id(`Storm-Download-${format}`))]);
  return { name: file.suggestedFilename(), bytes: readFileSync(await file.path()) };
}

async function texts(page, selector) {
  return page.$$eval(selector, (items) => items.map((item) => item.textContent));
}

const argsOf = (inputs) => ['storm', inputs.district, inputs.P, '--duration', inputs.T,
                            '--step', inputs.dt, '--peak', inputs.r, '--pattern', inputs.pattern];

// A fixed period (single formula), a period between them (interval), a
// general-only district, the alternating block, and a step of decimal
// minutes (SWMM's times in decimal hours).
const Storms = [
  { district: '越秀区', P: '50', T: '180', dt: '5', r: '0.4', pattern: 'chicago' },
  { district: '天河区', P: '7.5', T: '120', dt: '5', r: '0.35', pattern: 'alternating-block' },
  { district: '增城区', P: '10', T: '60', dt: '1', r: '0.5', pattern: 'chicago' },
  { district: '花都区', P: '3', T: '6.6', dt: '2.2', r: '0.3', pattern: 'alternating-block' },
];

describe('the Storm tab', () => {
  let browser;
  let guarded;
  before(async () => {
    browser = await launchChromium();
    guarded = await guardedContext(browser, { acceptDownloads: true });
  });
  after(async () => {
    assert.deepEqual(guarded.trouble, { requests: [], errors: [] });
    await browser.close();
  });

  it('opens with r empty, nothing to download and no sentence yet', async () => {
    const page = await openPage(guarded.context, Page);
    await page.click(id('Tab-Storm'));
    assert.equal(await page.isVisible(id('Storm')), true);
    assert.equal(await page.inputValue(id('Storm-Peak')), '');
    for (const format of ['CSV', 'SWMM', 'MD'])
      assert.equal(await page.isDisabled(id(`Storm-Download-${format}`)), true);
    assert.equal(await page.isVisible(id('Storm-Peak-Error')), false);
    await page.close();
  });

  it('writes every file as tavrelon-cli storm does and states its total and peak', async () => {
    const page = await openPage(guarded.context, Page, 'Storm');
    for (const inputs of Storms) {
      await fill(page, inputs);
      const args = argsOf(inputs);
      const csv = await download(page, 'CSV');
      assert.deepEqual(csv.bytes, cli([...args, '--format', 'csv', '--bom']).stdout, inputs.district);
      const swmm = await download(page, 'SWMM');
      assert.deepEqual(swmm.bytes, cli([...args, '--format', 'swmm']).stdout, inputs.district);
      assert.match(swmm.name, /\.inp$/);
      const md = await download(page, 'MD');
      assert.deepEqual(md.bytes, cli([...args, '--format', 'md']).stdout, inputs.district);
      const explained = cli([...args, '--explain']).stderr.trimEnd().split('\n');
      assert.deepEqual(await texts(page, `${id('Storm-Explanation')} li`), explained);
      assert.deepEqual(await texts(page, `${id('Storm-Totals')} p`), explained.slice(-2));
      assert.match(explained.at(-2), /^总雨量：/);
    }
    await page.close();
  });

  it('answers a wrong input with the library sentence beside its field and keeps the last storm', async () => {
    const page = await openPage(guarded.context, Page, 'Storm');
    const good = Storms[0];
    await fill(page, good);
    const before = await download(page, 'CSV');
    const totals = await texts(page, `${id('Storm-Totals')} p`);
    // [the field, what is typed in it, the sentence if not the command line's,
    //  the field it is shown beside if not that one]
    const wrong = [
      ['Peak', '1.5'], ['Peak', '0'], ['Duration', '240'], ['Step', '0.5'],
      // A T that Δt does not divide is Δt's fault: Δt is the one to change.
      ['Duration', '182', undefined, 'Step'],
      ['Period', '0'], ['Period', '0.001'],
      ['Peak', '0.4 年', '雨峰系数 r：“0.4 年”不是数字。'],
      ['Period', '', '重现期 P：“”不是数字。'],
    ];
    const argument = { Period: 'P', Duration: 'T', Step: 'dt', Peak: 'r' };
    for (const [field, text, named, beside = field] of wrong) {
      await fill(page, good);
      await page.fill(id(`Storm-${field}`), text);
      const sentence = named ?? cliSentence(argsOf({ ...good, [argument[field]]: text }));
      assert.equal(await page.textContent(id(`Storm-${beside}-Error`)), sentence, sentence);
      assert.equal(await page.isVisible(id(`Storm-${beside}-Error`)), true);
      assert.equal(await page.getAttribute(id(`Storm-${beside}`), 'aria-invalid'), 'true');
      assert.deepEqual(await texts(page, `${id('Storm-Totals')} p`), totals);
      assert.deepEqual((await download(page, 'CSV')).bytes, before.bytes);
    }
    // Set right again, the sentence goes and the storm follows the fields.
    await fill(page, { ...good, r: '0.5' });
    assert.equal(await page.isVisible(id('Storm-Peak-Error')), false);
    assert.deepEqual((await download(page, 'CSV')).bytes,
                     cli([...argsOf({ ...good, r: '0.5' }), '--format', 'csv', '--bom']).stdout);
    await page.close();
  });

  // What a saved picture is: the command line's size whatever the screen,
  // and what made it.
  for (const [name, viewport] of [['laptop', { width: 1366, height: 768 }],
                                  ['phone', { width: 360, height: 740 }]]) {
    it(`saves the chart at 960 × 640 on a ${name}, its files named by the storm`, async () => {
      const { context, trouble } = await guardedContext(browser, { viewport, acceptDownloads: true });
      const page = await openPage(context, Page, 'Storm');
      const names = new Set();
      for (const inputs of [Storms[0], { ...Storms[0], pattern: 'alternating-block' }]) {
        await fill(page, inputs);
        const png = await download(page, 'PNG');
        assert.equal(png.bytes.subarray(1, 4).toString('latin1'), 'PNG');
        assert.deepEqual([png.bytes.readUInt32BE(16), png.bytes.readUInt32BE(20)], [960, 640]);
        const svg = await download(page, 'SVG');
        const text = svg.bytes.toString('utf8');
        assert.match(text, /^<svg [^>]*width="960" height="640"/);
        assert.match(text, /<desc>Tavrelon 1\.01<\/desc>/);
        const pattern = inputs.pattern === 'chicago' ? '芝加哥雨型' : '交替区块雨型';
        const stem = `越秀区_P50年_${pattern}_180分钟`;
        for (const [file, extension] of [[png, 'png'], [svg, 'svg'], [await download(page, 'CSV'), 'csv'],
                                         [await download(page, 'MD'), 'md'],
                                         [await download(page, 'SWMM'), 'inp']]) {
          assert.equal(file.name, `${stem}.${extension}`);
          names.add(file.name);
        }
      }
      assert.equal(names.size, 10, 'the two patterns save under names of their own');
      await context.close();
      assert.deepEqual(trouble, { requests: [], errors: [] });
    });
  }

  it('keeps the tooltip inside a phone\'s screen', async () => {
    const { context, trouble } = await guardedContext(browser, { viewport: { width: 360, height: 740 } });
    const page = await openPage(context, Page, 'Storm');
    await fill(page, Storms[1]);
    const chart = page.locator(id('Storm-Chart'));
    await chart.scrollIntoViewIfNeeded();
    // A bar right of the middle: a tip too wide for the room on its right
    // went to the pointer's left, off the screen.
    const bars = page.locator(`${id('Storm-Chart')} svg path[fill="#0072b2"]`);
    await bars.nth(Math.floor((await bars.count()) * 0.7)).hover({ force: true });
    const tip = page.locator(`${id('Storm-Chart')} > div:not(:first-child)`);
    await tip.waitFor({ state: 'visible' });
    await page.waitForFunction((selector) => {
      const box = document.querySelector(selector);
      return box && getComputedStyle(box).opacity === '1';
    }, `${id('Storm-Chart')} > div:not(:first-child)`);
    assert.match(await tip.textContent(), /分钟：/);
    const box = await tip.boundingBox();
    assert.ok(box.x >= 0 && box.x + box.width <= 360, JSON.stringify(box));
    await context.close();
    assert.deepEqual(trouble, { requests: [], errors: [] });
  });

  it('draws a bar per step and the cumulative line', async () => {
    const page = await openPage(guarded.context, Page, 'Storm');
    await fill(page, Storms[1]);
    // ECharts' SVG: 24 bars of 5 minutes over 120, and one line.
    await page.waitForSelector(`${id('Storm-Chart')} svg`);
    const paths = await page.$$eval(`${id('Storm-Chart')} svg path`, (items) => items.length);
    assert.ok(paths >= 25, `${paths} paths`);
    await page.close();
  });

  for (const [name, viewport] of [['laptop', { width: 1366, height: 768 }],
                                  ['phone', { width: 360, height: 740 }]]) {
    it(`leaves a picture of the tab on a ${name}`, { skip: !Screenshots }, async () => {
      const { context } = await guardedContext(browser, { viewport });
      const page = await openPage(context, Page, 'Storm');
      await fill(page, Storms[0]);
      await page.waitForSelector(`${id('Storm-Chart')} svg`);
      mkdirSync(Screenshots, { recursive: true });
      await page.screenshot({ path: join(Screenshots, `web-storm-${name}.png`), fullPage: true });
      await context.close();
    });
  }
});
