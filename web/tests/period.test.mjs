// The Period tab in a real browser, driven as a user: one observation's
// return period and explanation as tavrelon-cli period prints them, a gauge
// record read from a file with its maxima as tavrelon-cli event gives them
// (the downloads byte for byte), faulty rows named by line as the command
// line names them, and wrong inputs answered by the library's sentence
// beside their field while the last result stays. Nothing fetched, no
// console error.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { guardedContext, launchChromium, openPage } from './browser.mjs';

const Page = process.env.TAVRELON_PAGE;
const Cli = process.env.TAVRELON_CLI;
const Screenshots = process.env.TAVRELON_SCREENSHOTS; // a directory, or none
const id = (name) => `[data-testid="${name}"]`;

function cli(args) {
  const run = spawnSync(Cli, args);
  return { status: run.status, stdout: run.stdout, out: run.stdout.toString('utf8'),
           err: run.stderr.toString('utf8') };
}
// tavrelon-cli's lines on stderr without its name.
const complaints = (run) =>
  run.err.trimEnd().split('\n').map((line) => line.replace(/^tavrelon-cli: /, ''));

// A record of 5-minute readings, labelled at the end of their step, whose
// heaviest rains are known to the command line; a reading given in faults
// replaces the one at that row.
function record(faults = {}) {
  const depths = [0, 0.5, 1.2, 3.4, 6.8, 12.5, 9.1, 4.2, 2.0, 1.1, 0.6, 0, 0, 0.3, 0.8, 2.5, 5.5,
                  3.1, 1.0, 0.2, 0, 0, 0, 0.1];
  const lines = depths.map((depth, k) => {
    const minutes = 8 * 60 + 5 * k;
    const time = `2026-06-01 ${String(Math.floor(minutes / 60)).padStart(2, '0')}:` +
                 String(minutes % 60).padStart(2, '0');
    return faults[k] ?? `${time},${depth}`;
  });
  return ['时间,雨量（mm）', ...lines].join('\n') + '\n';
}

const Directory = mkdtempSync(join(tmpdir(), 'tavrelon-period-'));
function file(name, text) {
  const path = join(Directory, name);
  writeFileSync(path, text);
  return path;
}

async function download(page, format, named) {
  const [saved] = await Promise.all([page.waitForEvent('download'),
                                     page.click(id(`Period-Download-${format}`))]);
  if (named)
    assert.equal(saved.suggestedFilename(), named);
  return readFileSync(await saved.path());
}
async function texts(page, selector) {
  return page.$$eval(selector, (items) => items.map((item) => item.textContent));
}
async function observe(page, { district, t, unit, value, extrapolate = false }) {
  await page.selectOption(id('Period-District'), { label: district });
  await page.setChecked(id('Period-Extrapolate'), extrapolate);
  await page.fill(id('Period-Duration'), t);
  await page.selectOption(id('Period-Unit'), { index: unit });
  await page.fill(id('Period-Value'), value);
}

const UnitOptions = ['--depth', '--intensity', '--q'];
const periodArgs = ({ district, t, unit, value, extrapolate }) =>
  ['period', district, t, `${UnitOptions[unit]}=${value}`, ...(extrapolate ? ['--extrapolate'] : [])];

describe('the Period tab', () => {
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

  it('gives one observation the return period and explanation tavrelon-cli period gives', async () => {
    const page = await openPage(guarded.context, Page);
    await page.click(id('Tab-Period'));
    assert.equal(await page.isVisible(id('Period')), true);
    // Within the range in each unit, either side of it, extrapolated by the
    // interval law and by the general formula.
    const observations = [
      { district: '越秀区', t: '60', unit: 0, value: '95.4' },
      { district: '越秀区', t: '60', unit: 1, value: '95.4' },
      { district: '越秀区', t: '60', unit: 2, value: '265' },
      { district: '越秀区', t: '5', unit: 2, value: '0' },
      { district: '越秀区', t: '5', unit: 2, value: '5000' },
      { district: '花都区', t: '30', unit: 1, value: '170', extrapolate: true },
      { district: '番禺区', t: '60', unit: 0, value: '5', extrapolate: true },
      { district: '增城区', t: '120', unit: 2, value: '400' },
    ];
    for (const observation of observations) {
      await observe(page, observation);
      const [line, ...explained] = cli([...periodArgs(observation), '--explain']).out.trimEnd().split('\n');
      assert.equal(await page.getAttribute(id('Period-Result'), 'data-value'), line);
      assert.equal(await page.textContent(id('Period-Result')), `重现期：${line} 年`);
      assert.deepEqual(await texts(page, `${id('Period-Explanation')} li`), explained);
    }
    await page.close();
  });

  it('answers a wrong observation with the library sentence beside its field and keeps the result', async () => {
    const page = await openPage(guarded.context, Page, 'Period');
    const good = { district: '越秀区', t: '60', unit: 0, value: '95.4' };
    await observe(page, good);
    const result = await page.textContent(id('Period-Result'));
    // [field, the observation, the sentence if not the command line's]
    const wrong = [
      ['Duration', { ...good, t: '0' }],
      ['Duration', { ...good, t: '201' }],
      ['Duration', { ...good, t: '一小时' }, '降雨历时 t：“一小时”不是数字。'],
      ['Value', { ...good, value: '-1' }],
      ['Value', { ...good, unit: 2, value: '1mm' }],
    ];
    for (const [field, observation, named] of wrong) {
      await observe(page, good);
      await page.fill(id(`Period-${field}`), field === 'Duration' ? observation.t : observation.value);
      await page.selectOption(id('Period-Unit'), { index: observation.unit });
      // The command line names the value by its option as well.
      const sentence = named ?? complaints(cli(periodArgs(observation)))[0]
        .replace(/^--(depth|intensity|q) /, '');
      assert.equal(await page.textContent(id(`Period-${field}-Error`)), sentence);
      assert.equal(await page.getAttribute(id(`Period-${field}`), 'aria-invalid'), 'true');
      assert.equal(await page.textContent(id('Period-Result')), result);
    }
    await page.close();
  });

  it('finds a record’s heaviest rains as tavrelon-cli event does and writes them alike', async () => {
    const page = await openPage(guarded.context, Page, 'Period');
    const path = file('雨量站.csv', record());
    // The reading's place in Chinese only; the library is given its index.
    assert.deepEqual(await texts(page, `${id('Period-Label')} option`),
                     ['读数为时段终点的雨量', '读数为时段起点的雨量']);
    for (const download_ of ['CSV', 'MD'])
      assert.equal(await page.isDisabled(id(`Period-Download-${download_}`)), true);
    await page.setInputFiles(id('Period-File'), path);
    // [district, label, extrapolate, durations, step]
    const options = [['越秀区', 0, false, '', ''], ['天河区', 1, false, '10-30/10', ''],
                     ['增城区', 0, true, '5,60', '5']];
    for (const [district, label, extrapolate, durations, step] of options) {
      await page.selectOption(id('Period-District'), { label: district });
      await page.selectOption(id('Period-Label'), { index: label });
      await page.setChecked(id('Period-Extrapolate'), extrapolate);
      await page.fill(id('Period-Durations'), durations);
      await page.fill(id('Period-Step'), step);
      const args = ['event', district, path, '--label', label ? 'start' : 'end',
                    ...(extrapolate ? ['--extrapolate'] : []),
                    ...(durations ? ['--durations', durations] : []),
                    ...(step ? ['--step', step] : [])];
      const csv = cli([...args, '--format', 'csv', '--bom']);
      assert.equal(csv.status, 0, csv.err);
      await page.waitForFunction(
        ([selector, title]) => document.querySelector(selector)?.textContent === title,
        [id('Period-Record-Title'), cli([...args, '--format', 'md']).out.split('\n')[0].slice(3)]);
      // Named by the district and the record's file, as the user chose them.
      assert.deepEqual(await download(page, 'CSV', `${district}_雨量站_实测重现期.csv`), csv.stdout);
      assert.deepEqual(await download(page, 'MD', `${district}_雨量站_实测重现期.md`),
                       cli([...args, '--format', 'md']).stdout);
      assert.equal(`event：${await page.textContent(id('Period-Record-Summary'))}`,
                   complaints(csv)[0]);
      // The table shows the texts the CSV holds.
      const rows = csv.out.replace(/^\uFEFF/, '').trimEnd().split('\r\n').map((row) => row.split(','));
      assert.deepEqual(await texts(page, `${id('Period-Table')} th`), rows[0]);
      assert.deepEqual(await page.$$eval(`${id('Period-Table')} tbody tr`, (trs) =>
        trs.map((tr) => Array.from(tr.cells, (cell) => cell.textContent))), rows.slice(1));
      const explained = cli([...args, '--explain']).err.trimEnd().split('\n').slice(1);
      assert.deepEqual(await texts(page, `${id('Period-Record-Explanation')} li`), explained);
    }
    // A bar per reading.
    const bars = await page.$$eval(`${id('Period-Chart')} svg path`, (paths) => paths.length);
    assert.ok(bars > 0);
    await page.close();
  });

  it('names a record’s faulty rows by line as tavrelon-cli event does and keeps the last maxima', async () => {
    const page = await openPage(guarded.context, Page, 'Period');
    await page.setInputFiles(id('Period-File'), file('good.csv', record()));
    await page.waitForSelector(`${id('Period-Table')} tbody tr`);
    const before = await download(page, 'CSV');
    const faulty = [
      record({ 4: '2026-06-01 08:20,-0.2', 9: '2026-06-01 08:45,abc' }),
      record({ 6: '2026-06-01 08:25,1.0' }), // a time repeated
      'time,depth\n',
      'time,depth\n2026-06-01 08:00,1\n<b>x</b>,1\n2026-06-01 08:10,<i>1</i>\n',
    ];
    for (const [k, text] of faulty.entries()) {
      const path = file(`faulty${k}.csv`, text);
      await page.setInputFiles(id('Period-File'), path);
      const run = cli(['event', '越秀区', path]);
      assert.equal(run.status, 2);
      const lines = complaints(run);
      const message = lines.at(-1).replace(/^输入文件“[^”]*”：/, '');
      await page.waitForFunction(([selector, text]) => document.querySelector(selector)?.textContent === text,
                                 [id('Period-File-Error'), message]);
      assert.deepEqual(await texts(page, `${id('Period-Record-Faults')} li`), lines.slice(0, -1));
      assert.deepEqual(await download(page, 'CSV'), before);
    }
    // Markup in a file is shown as text.
    assert.equal(await page.$$eval(`${id('Period')} b, ${id('Period')} i`, (found) => found.length), 0);
    await page.close();
  });

  it('answers a wrong step or durations beside its field as tavrelon-cli event does', async () => {
    const page = await openPage(guarded.context, Page, 'Period');
    const path = file('雨量站.csv', record());
    await page.setInputFiles(id('Period-File'), path);
    await page.waitForSelector(`${id('Period-Table')} tbody tr`);
    const table = await page.textContent(id('Period-Table'));
    const option = { Durations: '--durations', Step: '--step' };
    for (const [control, text] of [['Durations', '300'], ['Durations', '5,7'], ['Durations', '5,,10'],
                                   ['Step', '2.5'], ['Step', '7'], ['Step', '五']]) {
      await page.fill(id('Period-Durations'), '');
      await page.fill(id('Period-Step'), '');
      await page.fill(id(`Period-${control}`), text);
      const run = cli(['event', '越秀区', path, option[control], text]);
      assert.equal(run.status, 2, run.err);
      // The same sentence, naming the fields as the page does.
      const sentence = complaints(run).at(-1).replaceAll('--durations', '历时').replaceAll('--step', '步长');
      assert.equal(await page.textContent(id(`Period-${control}-Error`)), sentence);
      assert.equal(await page.textContent(id('Period-Table')), table);
    }
    await page.close();
  });

  for (const [name, viewport] of [['laptop', { width: 1366, height: 768 }],
                                  ['phone', { width: 360, height: 740 }]]) {
    it(`leaves a picture of the tab on a ${name}`, { skip: !Screenshots }, async () => {
      const { context } = await guardedContext(browser, { viewport });
      const page = await openPage(context, Page, 'Period');
      await observe(page, { district: '越秀区', t: '60', unit: 0, value: '95.4' });
      await page.setInputFiles(id('Period-File'), file('雨量站.csv', record()));
      await page.waitForSelector(`${id('Period-Chart')} svg`);
      mkdirSync(Screenshots, { recursive: true });
      await page.screenshot({ path: join(Screenshots, `web-period-${name}.png`), fullPage: true });
      await context.close();
    });
  }
});
