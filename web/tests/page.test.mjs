// tavrelon.html in a real browser, used as a user uses it: choose, type,
// press, read the report, answer the messages, copy; on a phone's screen
// and on a laptop's. The expected texts are the native library's
// (web/reference.cpp), and a few the desktop windows show, as anchors.
// Nothing may be fetched: any request that is not for a file: or data:
// URL, and any console error, fails the test.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { guardedContext, launchChromium, openPage } from './browser.mjs';

const Page = process.env.TAVRELON_PAGE;
const Reference = process.env.TAVRELON_REFERENCE;
const Screenshots = process.env.TAVRELON_SCREENSHOTS; // a directory, or none

const Viewports = [
  { name: 'phone', width: 360, height: 740 },
  { name: 'laptop', width: 1366, height: 768 },
];

const Range = '重现期区间应为 [0.25,100] ，请核实后重新输入！';
const Redirect = '请通过本程序的“单一重现期公式”模块进行计算！即将为您启动该模块？';

const id = (name) => `[data-testid="${name}"]`;

// What the native library gives for cases in web/reference.cpp's form.
function native(cases) {
  const input = cases.map((fields) => fields.join('\t')).join('\n') + '\n';
  const run = spawnSync(Reference, { input, encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout.trimEnd().split('\n').map((line) => line.split('\t#')[0]);
}
const reportOf = (fields) => {
  const report = fields.split('\t').find((field) => field.startsWith('R'));
  return report === 'R-' ? null : report.slice(2).split('\x1f');
};
const noticeOf = (fields) => {
  const notice = fields.split('\t').find((field) => field.startsWith('N'));
  return notice === 'N-' ? null : notice.slice(2).split(':').slice(1).join(':');
};

async function lines(page, form) {
  return page.$$eval(`${id(`${form}-List1`)} li`, (items) => items.map((item) => item.textContent));
}
async function choose(page, control, index) {
  await page.selectOption(id(control), { index });
}
async function options(page, control) {
  return page.$$eval(`${id(control)} option`, (items) => items.map((item) => item.textContent));
}
async function selectedText(page, control) {
  return page.$eval(id(control), (box) => box.options[box.selectedIndex]?.textContent);
}
async function typeInto(page, control, text) {
  await page.click(id(control));
  await page.fill(id(control), text);
}
async function focused(page) {
  return page.evaluate(() => document.activeElement?.dataset.testid ?? null);
}
async function messageBox(page) {
  const box = page.locator(id('MsgBox'));
  await box.waitFor({ state: 'visible' });
  return {
    title: await box.locator('h2').textContent(),
    text: await page.locator(id('MsgBox-Text')).textContent(),
    icon: await box.locator('.msgbox-icon').getAttribute('data-icon'),
  };
}
async function answer(page) {
  await page.click(id('MsgBox-OK'));
  await page.locator(id('MsgBox')).waitFor({ state: 'hidden' });
}
async function shoot(page, name, viewport) {
  if (!Screenshots)
    return;
  mkdirSync(Screenshots, { recursive: true });
  await page.screenshot({ path: join(Screenshots, `web_${name}_${viewport.width}.png`), fullPage: true });
}

for (const viewport of Viewports) {
  describe(`tavrelon.html at ${viewport.width}×${viewport.height}`, () => {
    let browser;
    before(async () => { browser = await launchChromium(); });
    after(async () => { await browser.close(); });

    // Each test in a fresh context, so no state leaks between them.
    async function withPage(action, body) {
      const { context, trouble } = await guardedContext(browser, {
        viewport: { width: viewport.width, height: viewport.height },
      });
      await context.grantPermissions(['clipboard-read', 'clipboard-write']);
      try {
        const page = await openPage(context, Page, action);
        await body(page);
      } finally {
        await context.close();
      }
      assert.deepEqual(trouble.requests, [], 'requests beyond the file');
      assert.deepEqual(trouble.errors, [], 'console errors');
    }

    it('opens from disk with the general formula ready for input', () => withPage(null, async (page) => {
      assert.equal(await page.isVisible(id('Form2')), true);
      assert.equal(await focused(page), 'Form2-Combo1');
      assert.equal((await options(page, 'Form2-Combo1')).length, 11);
      assert.equal(await selectedText(page, 'Form2-Combo1'), '越秀区');
      assert.equal(await page.inputValue(id('Form2-Text1')), '');
      assert.deepEqual(await lines(page, 'Form2'), []);
      assert.equal(await page.isDisabled(id('Form2-Copy')), true);
      const policy = await page.$eval('meta[http-equiv="Content-Security-Policy"]', (meta) => meta.content);
      assert.match(policy, /default-src 'none'/);
      assert.match(policy, /connect-src 'none'/);
    }));

    it('computes the general formula as the library does', () => withPage(null, async (page) => {
      const inputs = [[0, '2', '5'], [6, '２', '１０'], [7, ' 2.5年', 'abc'], [10, '100', '120'],
                      [3, '0.5', '17.75'], [8, '30', '200']];
      const expected = native(inputs.map((input) => ['general', ...input]));
      for (const [i, [district, period, duration]] of inputs.entries()) {
        await choose(page, 'Form2-Combo1', district);
        await typeInto(page, 'Form2-Text1', period);
        await typeInto(page, 'Form2-Text2', duration);
        await page.click(id('Form2-Command1'));
        assert.deepEqual(await lines(page, 'Form2'), reportOf(expected[i]));
        if (i === 0) {
          // The desktop window's report for 越秀区, 2 years, 5 minutes.
          assert.deepEqual(await lines(page, 'Form2'), [
            '〔计算条件〕', '重现期：2 年；', '降雨历时：5 分钟。', '', '〔计算结果〕',
            '在上述条件下，越秀区暴雨强度为：505.812 升/秒·公顷。']);
          await shoot(page, 'general_formula', viewport);
        }
      }
    }));

    it('does nothing for an empty text, and says what is wrong with a number', () => withPage(null, async (page) => {
      await typeInto(page, 'Form2-Text1', '2');
      await typeInto(page, 'Form2-Text2', '5');
      await page.click(id('Form2-Command1'));
      const report = await lines(page, 'Form2');
      await typeInto(page, 'Form2-Text2', '');
      await page.click(id('Form2-Command1'));
      assert.deepEqual(await lines(page, 'Form2'), report);
      assert.equal(await page.isVisible(id('MsgBox')), false);

      const faults = [['0', '5'], ['2', '-20']];
      const expected = native(faults.map(([period, duration]) => ['general', 0, period, duration]));
      for (const [i, [period, duration]] of faults.entries()) {
        await typeInto(page, 'Form2-Text1', period);
        await typeInto(page, 'Form2-Text2', duration);
        await page.click(id('Form2-Command1'));
        const box = await messageBox(page);
        assert.deepEqual(box, { title: '提示', text: noticeOf(expected[i]), icon: 'exclamation' });
        if (i === 0)
          await shoot(page, 'message', viewport);
        await answer(page);
        assert.deepEqual(await lines(page, 'Form2'), []);
        assert.equal(await page.inputValue(id('Form2-Text1')), period);
      }
    }));

    it('computes the single-period formulas for the chosen inputs', () => withPage('Single_Return_Period_Formula', async (page) => {
      assert.equal(await focused(page), 'Form3-Combo1');
      assert.equal(await selectedText(page, 'Form3-Combo2'), '0.25 年');
      assert.equal((await options(page, 'Form3-Combo3')).length, 200);
      await choose(page, 'Form3-Combo1', 6);
      const periods = await options(page, 'Form3-Combo2');
      assert.equal(periods.length, 12);
      assert.equal(periods[9], '30.0 年');
      const inputs = [[6, 9, 0], [7, 11, 0], [2, 3, 4], [0, 10, 199]];
      const expected = native(inputs.map((input) => ['single', ...input]));
      for (const [i, [district, period, duration]] of inputs.entries()) {
        await choose(page, 'Form3-Combo1', district);
        await choose(page, 'Form3-Combo2', period);
        await choose(page, 'Form3-Combo3', duration);
        await page.click(id('Form3-Command1'));
        assert.deepEqual(await lines(page, 'Form3'), expected[i].split('\x1f'));
      }
      await shoot(page, 'single_return_period_formula', viewport);
      // A district of another group shortens the list and starts it again;
      // the report stays until the next press.
      const report = await lines(page, 'Form3');
      await choose(page, 'Form3-Combo1', 5);
      assert.equal((await options(page, 'Form3-Combo2')).length, 11);
      assert.equal(await selectedText(page, 'Form3-Combo2'), '0.25 年');
      assert.deepEqual(await lines(page, 'Form3'), report);
    }));

    it('looks up the tabulated intensities', () => withPage('Inquiry_Form', async (page) => {
      assert.deepEqual(await options(page, 'Form5-Combo2'), ['1.00 年', '10.0 年']);
      await page.click(id('Form5-Command1'));
      const report = await lines(page, 'Form5');
      assert.equal(report[5], '经查表，越秀区暴雨强度为：546.967 升/秒·公顷。');
      assert.deepEqual(report, native([['anomaly', 0, 0, 0]])[0].split('\x1f'));
      await choose(page, 'Form5-Combo1', 6);
      assert.deepEqual(await options(page, 'Form5-Combo2'), ['30.0 年']);
      await choose(page, 'Form5-Combo3', 199);
      await page.click(id('Form5-Command1'));
      assert.deepEqual(await lines(page, 'Form5'), native([['anomaly', 6, 0, 199]])[0].split('\x1f'));
      await shoot(page, 'inquiry_form', viewport);
    }));

    it('checks the interval calculator\'s period when the focus leaves it', () => withPage('Interval_Formula', async (page) => {
      assert.equal(await page.isDisabled(id('Form4-Combo2')), true);
      await typeInto(page, 'Form4-Text1', '0.8');
      await page.keyboard.press('Tab');
      assert.equal(await selectedText(page, 'Form4-Combo2'), '0.25～1.00 年');
      assert.equal(await focused(page), 'Form4-Command1');
      await typeInto(page, 'Form4-Text2', '15');
      await page.click(id('Form4-Command1'));
      const expected = native([['interval', 0, '0.8', '15', 'leave']])[0];
      const report = await lines(page, 'Form4');
      assert.deepEqual(report, reportOf(expected.split('\t').slice(6).join('\t')));
      assert.equal(report.length, 7);
      await shoot(page, 'interval_formula', viewport);

      // Out of range: the message, then the box and the report emptied, the
      // interval as it was, the focus where the user sent it.
      await typeInto(page, 'Form4-Text1', '0.24');
      await page.keyboard.press('Tab');
      assert.deepEqual(await messageBox(page), { title: '提示', text: Range, icon: 'exclamation' });
      await answer(page);
      assert.equal(await page.inputValue(id('Form4-Text1')), '');
      assert.deepEqual(await lines(page, 'Form4'), []);
      assert.equal(await selectedText(page, 'Form4-Combo2'), '0.25～1.00 年');
      assert.equal(await focused(page), 'Form4-Command1');

      // A district picked from the list empties both boxes and the report.
      await typeInto(page, 'Form4-Text1', '5.5');
      await typeInto(page, 'Form4-Text2', '10');
      await page.click(id('Form4-Command1'));
      assert.equal((await lines(page, 'Form4')).length, 6);
      await choose(page, 'Form4-Combo1', 6);
      assert.equal(await page.inputValue(id('Form4-Text1')), '');
      assert.equal(await page.inputValue(id('Form4-Text2')), '');
      assert.deepEqual(await lines(page, 'Form4'), []);
      assert.equal(await selectedText(page, 'Form4-Combo2'), '1.00～10.0 年');
    }));

    it('sends a fixed return period to the single-period calculator', () => withPage('Interval_Formula', async (page) => {
      await choose(page, 'Form4-Combo1', 7);
      await typeInto(page, 'Form4-Text1', '30');
      await page.click(id('Form4-Text2'));
      assert.deepEqual(await messageBox(page), { title: '提示', text: Redirect, icon: 'question' });
      await answer(page);
      assert.equal(await page.isVisible(id('Form3')), true);
      assert.equal(await page.isVisible(id('Form4')), false);
      assert.equal(await page.getAttribute(id('Single_Return_Period_Formula'), 'aria-current'), 'page');
      assert.equal(await focused(page), 'Form3-Combo1');
      assert.equal(await selectedText(page, 'Form3-Combo1'), '越秀区');
      await page.click(id('Interval_Formula'));
      assert.equal(await page.inputValue(id('Form4-Text1')), '');
      assert.equal(await selectedText(page, 'Form4-Combo1'), '从化区');
    }));

    it('copies the report', () => withPage(null, async (page) => {
      await typeInto(page, 'Form2-Text1', '2');
      await typeInto(page, 'Form2-Text2', '5');
      await page.click(id('Form2-Command1'));
      await page.click(id('Form2-Copy'));
      await page.locator('.copy-status', { hasText: '已复制' }).waitFor();
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      assert.equal(copied, (await lines(page, 'Form2')).join('\n'));
    }));

    it('visits the controls in the desktop\'s tab order', () => withPage(null, async (page) => {
      const orders = {
        General_Formula: ['Form2-Combo1', 'Form2-Text1', 'Form2-Text2', 'Form2-List1', 'Form2-Command1'],
        Single_Return_Period_Formula:
          ['Form3-Combo1', 'Form3-Combo2', 'Form3-Combo3', 'Form3-Command1', 'Form3-List1'],
        Inquiry_Form: ['Form5-Combo1', 'Form5-Combo2', 'Form5-Combo3', 'Form5-Command1', 'Form5-List1'],
        Interval_Formula: ['Form4-Combo1', 'Form4-Text1', 'Form4-Command1', 'Form4-List1', 'Form4-Text2'],
      };
      for (const [action, order] of Object.entries(orders)) {
        await page.click(id(action));
        assert.equal(await focused(page), order[0]);
        for (const next of order.slice(1)) {
          await page.keyboard.press('Tab');
          assert.equal(await focused(page), next, `${action}: Tab`);
        }
      }
    }));

    it('keeps each calculator as the user left it', () => withPage(null, async (page) => {
      await choose(page, 'Form2-Combo1', 9);
      await typeInto(page, 'Form2-Text1', '3');
      await typeInto(page, 'Form2-Text2', '45');
      await page.click(id('Form2-Command1'));
      const report = await lines(page, 'Form2');
      await page.click(id('About'));
      await page.click(id('General_Formula'));
      assert.equal(await selectedText(page, 'Form2-Combo1'), '增城区');
      assert.equal(await page.inputValue(id('Form2-Text2')), '45');
      assert.deepEqual(await lines(page, 'Form2'), report);
      assert.equal(await focused(page), 'Form2-Command1');
    }));

    it('shows the About information', () => withPage('About', async (page) => {
      const text = (label) => page.textContent(id(`Form1-${label}`));
      assert.equal(await text('Label2'), '关  于');
      assert.equal(await text('Label3'), '〔编制依据〕');
      assert.match(await text('Label1'), /support@/);
      assert.match(await text('Label4'), /（穗水〔2011〕214号）；$/);
      assert.match(await text('Label5'), /（穗水规划〔2014〕38 号）；$/);
      assert.match(await text('Label6'), /（穗水规字〔2018〕5号）。$/);
      // The version below the six labels, as the command line gives it.
      const version = spawnSync(process.env.TAVRELON_CLI, ['--version'], { encoding: 'utf8' });
      assert.equal(await page.textContent(id('About-Version')),
                   `Tavrelon 网页版 ${version.stdout.trim().split(' ').at(-1)}`);
      await shoot(page, 'about', viewport);
    }));

    it('records each calculator and tab in the history, and follows the address', () => withPage(null, async (page) => {
      const front = () => page.evaluate(() => ({
        hash: location.hash,
        shown: [...document.querySelectorAll('#workspace > section')]
          .filter((section) => !section.hidden).map((section) => section.dataset.testid),
        loading: !document.getElementById('loading').hidden,
      }));
      const settled = async (hash, form) => {
        await page.waitForFunction(({ hash, form }) => location.hash === hash &&
          document.querySelector(`[data-testid="${form}"]`)?.hidden === false, { hash, form });
        assert.deepEqual(await front(), { hash, shown: [form], loading: false });
      };
      await settled('#General_Formula', 'Form2');
      // Each choice a step: calculator, calculator, a tool's tab, About.
      const steps = [['Interval_Formula', 'Form4'], ['Inquiry_Form', 'Form5'],
                     ['Tab-Tables', 'Tables'], ['About', 'Form1']];
      for (const [button, form] of steps) {
        await page.click(id(button));
        await settled(`#${button.replace('Tab-', '')}`, form);
      }
      // Back, one step at a time, to the page's first view; then Forward.
      const visited = [['General_Formula', 'Form2'], ...steps];
      for (let i = visited.length - 2; i >= 0; --i) {
        await page.goBack({ waitUntil: 'commit' });
        await settled(`#${visited[i][0].replace('Tab-', '')}`, visited[i][1]);
      }
      await page.goForward({ waitUntil: 'commit' });
      await settled('#Interval_Formula', 'Form4');
      // A #… typed into the open page's address; one naming nothing, or
      // malformed, leaves the front as it is.
      for (const [hash, form] of [['#Pipes', 'Pipes'], ['#Single_Return_Period_Formula', 'Form3'],
                                  ['#Nothing', 'Form3'], ['#%E0%A4%A', 'Form3']]) {
        await page.evaluate((hash) => { location.hash = hash; }, hash);
        await page.waitForFunction(({ hash, form }) => location.hash === hash &&
          document.querySelector(`[data-testid="${form}"]`)?.hidden === false, { hash, form });
      }
    }));

    it('shows a loading sign until the first view is ready', async () => {
      // The sign is in the file itself, so the first paint shows it.
      const html = readFileSync(Page, 'utf8');
      const sign = html.match(/<p id="loading"[^>]*>([^<]*)<\/p>/);
      assert.ok(sign, 'a loading sign in the page');
      assert.ok(sign.index < html.indexOf('<script'), 'before the script');
      assert.equal(sign[1], '正在载入…');
      await withPage(null, async (page) => {
        assert.equal(await page.isVisible('#loading'), false);
      });
    });

    it('fits the screen without sideways scrolling', () => withPage(null, async (page) => {
      for (const action of ['General_Formula', 'Single_Return_Period_Formula', 'Inquiry_Form',
                            'Interval_Formula', 'About']) {
        await page.click(id(action));
        const overflow = await page.evaluate(() =>
          document.documentElement.scrollWidth - document.documentElement.clientWidth);
        assert.equal(overflow, 0, action);
      }
    }));
  });
}
