// The page's layout as a new user meets it on a phone (360×740) and on a
// laptop (1366×768): the calculators' answer in view after 计算, the wide
// tables' row names staying in place when they scroll sideways, headings
// broken only between words, the batch result's bad rows marked and its
// error column reachable, touch targets of 40 px, whole placeholders, and
// never a page that scrolls sideways. Nothing fetched, no console error.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { guardedContext, launchChromium, openPage } from './browser.mjs';

const Page = process.env.TAVRELON_PAGE;
const Screenshots = process.env.TAVRELON_SCREENSHOTS; // a directory, or none

const Phone = { name: 'phone', width: 360, height: 740 };
const Laptop = { name: 'laptop', width: 1366, height: 768 };

const id = (name) => `[data-testid="${name}"]`;

// Each calculator with what a user types before pressing 计算 (the chosen
// inputs' first entries are an answer already).
const Calculators = [
  { action: 'General_Formula', form: 'Form2', typed: { Text1: '2', Text2: '5' } },
  { action: 'Single_Return_Period_Formula', form: 'Form3', typed: {} },
  { action: 'Inquiry_Form', form: 'Form5', typed: {} },
  { action: 'Interval_Formula', form: 'Form4', typed: { Text1: '5.5', Text2: '10' } },
];

// A batch file with good rows and bad ones (an unknown district, a P that
// is no number) between them; the first column names the rows, and a
// remark of the file's own is long, as the library's sentences are.
const BatchRows = [
  '管段,地区,重现期,降雨历时,径流系数,汇水面积,备注',
  'W1,越秀区,2,10,0.6,1.5,',
  'W2,某区,2,10,0.6,1.5,',
  'W3,天河区,5,30,0.7,2,接入现状 d800 管，施工时复核管内底标高与上游检查井的衔接',
  'W4,越秀区,abc,10,0.6,1.5,',
  'W5,番禺区,10,120,0.5,0.8,',
].join('\r\n') + '\r\n';
const BadRows = ['W2', 'W4'];

// Where a line of a heading may end: before an opening bracket, after a
// closing one, a space or a list's comma; never between two characters of
// one word (分/钟, 公/式, 0./25).
function allowedBreak(text, at) {
  return '（(［'.includes(text[at]) || '）)］ 、，'.includes(text[at - 1]);
}

// Each heading's lines start only where a line may break: found from the
// characters whose top is lower than the one before.
async function headingsWhole(page, selector) {
  const headings = await page.$$eval(selector, (cells) => cells.map((cell) => {
    const walker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
    const range = document.createRange();
    let text = '';
    const starts = [];
    let top = null;
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      for (let at = 0; at < node.data.length; ++at) {
        range.setStart(node, at);
        range.setEnd(node, at + 1);
        const box = range.getClientRects()[0];
        if (box && top !== null && box.top > top + 2)
          starts.push(text.length + at);
        if (box)
          top = box.top;
      }
      text += node.data;
    }
    return { text, starts };
  }));
  assert.ok(headings.length > 1);
  for (const { text, starts } of headings) {
    for (const at of starts)
      assert.ok(allowedBreak(text, at), `“${text}” broken as “${text.slice(0, at)}|${text.slice(at)}”`);
  }
}

async function shoot(page, name, viewport) {
  if (!Screenshots)
    return;
  mkdirSync(Screenshots, { recursive: true });
  await page.screenshot({ path: join(Screenshots, `web-layout-${name}-${viewport.width}.png`) });
}

// The page's own width: nothing sticks out sideways.
async function pageOverflow(page) {
  return page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
}

async function openTab(page, tab) {
  await page.click(id(`Tab-${tab}`));
  await page.waitForSelector(`${id(tab)}:not([hidden])`);
}

// A box's rectangle and a cell's, in the viewport.
const rectOf = (element) => {
  const { left, right, top, bottom, width, height } = element.getBoundingClientRect();
  return { left, right, top, bottom, width, height };
};

describe('the page\'s layout', () => {
  let browser;
  let work;
  before(async () => {
    browser = await launchChromium();
    work = mkdtempSync(join(tmpdir(), 'tavrelon-layout-'));
  });
  after(async () => { await browser.close(); });

  // A fresh context per test; the page never scrolls sideways, whatever
  // the test did.
  async function withPage(viewport, action, body) {
    const { context, trouble } = await guardedContext(browser, {
      viewport: { width: viewport.width, height: viewport.height },
    });
    try {
      const page = await openPage(context, Page, action);
      await body(page);
      assert.equal(await pageOverflow(page), 0, 'the page scrolls sideways');
    } finally {
      await context.close();
    }
    assert.deepEqual(trouble.requests, [], 'requests beyond the file');
    assert.deepEqual(trouble.errors, [], 'console errors');
  }

  for (const viewport of [Phone, Laptop]) {
    describe(`at ${viewport.width}×${viewport.height}`, () => {
      for (const { action, form, typed } of Calculators) {
        it(`shows ${action}'s answer after 计算`, () => withPage(viewport, action, async (page) => {
          for (const [control, text] of Object.entries(typed))
            await page.fill(id(`${form}-${control}`), text);
          // A user scrolls only until 计算 shows at the screen's bottom.
          const button = page.locator(id(`${form}-Command1`));
          await button.evaluate((element) => {
            window.scrollTo(0, 0);
            if (element.getBoundingClientRect().bottom > window.innerHeight)
              element.scrollIntoView({ block: 'end' });
          });
          const box = await button.evaluate(rectOf);
          await page.mouse.click(box.left + box.width / 2, box.top + box.height / 2);
          const answer = page.locator(`${id(`${form}-List1`)} li`).last();
          await answer.waitFor();
          const shown = await answer.evaluate(rectOf);
          assert.ok(shown.top >= 0 && shown.bottom <= viewport.height,
                    `the answer is at ${shown.top}–${shown.bottom}, the screen ${viewport.height} high`);
          assert.notEqual(await answer.textContent(), '');
          await shoot(page, form, viewport);
        }));
      }

      // Either the whole table shows in its box, or, scrolled to its last
      // column, the first column stays where it was, in front of the values.
      for (const tab of ['Tables', 'Compare']) {
        it(`keeps ${tab}'s 历时 column in place when the table scrolls sideways`,
           () => withPage(viewport, null, async (page) => {
             await openTab(page, tab);
             await page.waitForSelector(`${id(`${tab}-Table`)} tbody tr`);
             const table = page.locator(id(`${tab}-Table`));
             const before = await table.evaluate((element) => {
               const box = element.parentElement;
               box.scrollIntoView({ block: 'start' });
               return { overflow: box.scrollWidth - box.clientWidth,
                        columns: element.tHead.rows[0].cells.length,
                        first: element.tBodies[0].rows[0].cells[0].getBoundingClientRect().left };
             });
             if (tab === 'Tables')
               assert.ok(before.columns >= 12, `${before.columns} columns: 11 periods and 历时`);
             if (viewport === Phone || tab === 'Tables')
               assert.ok(before.overflow > 0, 'a table this wide scrolls in its box');
             await table.evaluate((element) => { element.parentElement.scrollLeft = element.parentElement.scrollWidth; });
             // What the user sees is the next frame: until then Chromium hit-tests
             // a sticky cell where it was before the scroll.
             await page.evaluate(() => new Promise((shown) =>
               requestAnimationFrame(() => requestAnimationFrame(shown))));
             const after = await table.evaluate((element) => {
               const box = element.parentElement;
               const rows = [element.tHead.rows[0], element.tBodies[0].rows[2]];
               return {
                 boxRight: box.getBoundingClientRect().right,
                 rows: rows.map((row) => {
                   const name = row.cells[0].getBoundingClientRect();
                   const last = row.cells[row.cells.length - 1].getBoundingClientRect();
                   // What a user sees at the middle of the row's name.
                   const seen = document.elementFromPoint(name.left + name.width / 2,
                                                          name.top + name.height / 2);
                   return { left: name.left, lastRight: last.right, seen: seen === row.cells[0],
                            paint: getComputedStyle(row.cells[0]).backgroundColor };
                 }),
               };
             });
             for (const row of after.rows) {
               assert.ok(Math.abs(row.left - before.first) < 1,
                         `the first column moved from ${before.first} to ${row.left}`);
               assert.ok(row.seen, 'the first column is hidden behind the values');
               // Opaque, or the values would show through the row's name.
               assert.match(row.paint, /^rgb\(/, `the first column painted ${row.paint}`);
               assert.ok(row.lastRight <= after.boxRight + 1, 'the last column is out of reach');
             }
             await shoot(page, `${tab}-scrolled`, viewport);
           }));
      }

      it('breaks the tables\' headings only between words', () => withPage(viewport, null, async (page) => {
        for (const tab of ['Compare', 'Tables']) {
          await openTab(page, tab);
          await page.waitForSelector(`${id(`${tab}-Table`)} tbody tr`);
          await headingsWhole(page, `${id(`${tab}-Table`)} thead th`);
        }
      }));

      it('marks the batch\'s bad rows and brings its error column within reach',
         () => withPage(viewport, null, async (page) => {
           const path = join(work, 'segments.csv');
           writeFileSync(path, BatchRows);
           await openTab(page, 'Batch');
           await page.setInputFiles(id('Batch-File'), path);
           await page.waitForSelector(`${id('Batch')}[data-state="done"]`);
           const table = page.locator(id('Batch-Table'));
           await table.evaluate((element) => element.parentElement.scrollIntoView({ block: 'start' }));
           const rows = await table.evaluate((element) => {
             const header = [...element.tHead.rows[0].cells].map((cell) => cell.textContent);
             const error = header.lastIndexOf('错误');
             return [...element.tBodies[0].rows].map((row) => ({
               name: row.cells[0].textContent,
               error: row.cells[error].textContent,
               marked: row.classList.contains('batch-row-error'),
               invalid: row.getAttribute('aria-invalid'),
               // The cue beside the colour: a sign at the row's name.
               sign: getComputedStyle(row.cells[0], '::before').content,
               tint: getComputedStyle(row.cells[1]).backgroundColor,
             }));
           });
           assert.deepEqual(rows.filter((row) => row.error !== '').map((row) => row.name), BadRows);
           for (const row of rows) {
             const bad = BadRows.includes(row.name);
             assert.equal(row.marked, bad, row.name);
             assert.equal(row.invalid, bad ? 'true' : null, row.name);
             assert.equal(row.sign !== 'none' && row.sign !== 'normal', bad, `${row.name}: ${row.sign}`);
           }
           const good = rows.find((row) => !BadRows.includes(row.name));
           assert.ok(rows.filter((row) => BadRows.includes(row.name)).every((row) => row.tint !== good.tint));

           // Every error cell within the screen at once on a laptop; on a
           // phone within the box once it is scrolled to its end, the
           // rows' names staying at its left.
           const reach = await table.evaluate((element, scroll) => {
             const box = element.parentElement;
             const header = [...element.tHead.rows[0].cells].map((cell) => cell.textContent);
             const error = header.lastIndexOf('错误');
             const overflow = box.scrollWidth - box.clientWidth;
             if (scroll)
               box.scrollLeft = box.scrollWidth;
             const frame = box.getBoundingClientRect();
             return {
               overflow,
               box: { left: frame.left, right: frame.right },
               cells: [...element.rows].map((row) => ({
                 name: row.cells[0].getBoundingClientRect().left,
                 error: row.cells[error].getBoundingClientRect(),
               })).map(({ name, error }) => ({ name, left: error.left, right: error.right })),
             };
           }, viewport === Phone);
           if (viewport === Phone)
             assert.ok(reach.overflow > 0, 'on a phone the table scrolls in its box');
           for (const cell of reach.cells) {
             assert.ok(cell.left >= reach.box.left - 1 && cell.right <= reach.box.right + 1,
                       `an error cell at ${cell.left}–${cell.right}, the box ${reach.box.left}–${reach.box.right}`);
             assert.ok(cell.right <= viewport.width, `an error cell ends at ${cell.right}`);
             assert.ok(Math.abs(cell.name - reach.box.left) < 2, 'the rows\' names left the box\'s edge');
           }
           await headingsWhole(page, `${id('Batch-Table')} thead th`);
           await shoot(page, 'Batch', viewport);
         }));

      it('shows every placeholder whole', () => withPage(viewport, null, async (page) => {
        let seen = 0;
        for (const tab of ['Tables', 'Storm', 'Period', 'Pipes']) {
          await openTab(page, tab);
          const cut = await page.$$eval(`${id(tab)} input[placeholder]`, (inputs) => inputs.map((input) => {
            const style = getComputedStyle(input);
            const context = document.createElement('canvas').getContext('2d');
            context.font = style.font;
            const needed = context.measureText(input.placeholder).width;
            const room = input.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
            return { text: input.placeholder, needed, room };
          }));
          seen += cut.length;
          for (const { text, needed, room } of cut)
            assert.ok(needed <= room, `“${text}” needs ${needed.toFixed(1)} px, has ${room.toFixed(1)}`);
        }
        assert.ok(seen >= 6, `${seen} placeholders`);
      }));
    });
  }

  describe('on a phone', () => {
    it('makes each period tick a target of at least 40 × 40 px', () => withPage(Phone, null, async (page) => {
      await openTab(page, 'Tables');
      const ticks = page.locator(`${id('Tables-FixedPeriods')} label`);
      assert.equal(await ticks.count(), 11);
      for (const tick of await ticks.all()) {
        const box = await tick.evaluate(rectOf);
        assert.ok(box.width >= 40 && box.height >= 40, `a tick of ${box.width} × ${box.height} px`);
      }
      // A touch at the target's edge, away from the box itself, ticks it.
      const first = ticks.first();
      const box = await first.evaluate(rectOf);
      const tick = first.locator('input');
      const was = await tick.isChecked();
      await page.mouse.click(box.right - 4, box.bottom - 3);
      assert.equal(await tick.isChecked(), !was);
      await shoot(page, 'ticks', Phone);
    }));

    it('makes every button and choice box of the design tools 40 px high', () => withPage(Phone, null, async (page) => {
      for (const tab of ['Tables', 'Compare', 'Batch', 'Storm', 'Period', 'Pipes']) {
        await openTab(page, tab);
        const low = await page.$$eval(`${id(tab)} :is(button, select, input[type="file"], input[type="checkbox"])`,
          (controls) => controls.filter((control) => control.offsetParent !== null).map((control) => {
            // A check box counts with its label, which a touch ticks too.
            const target = control.type === 'checkbox' ? control.closest('label') ?? control.labels[0] : control;
            const { height } = target.getBoundingClientRect();
            return { what: control.dataset.testid ?? control.textContent, height };
          }).filter(({ height }) => height < 40));
        assert.deepEqual(low, [], tab);
      }
    }));
  });
});
