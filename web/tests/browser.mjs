// Debian's Chromium, headless, driven by playwright-core (no browser is
// downloaded), and the page opened from disk. Every request the page makes
// that is not for a file: or data: URL is refused and remembered, and so is
// every console error (a refusal by the page's security policy is one).
import { chromium } from 'playwright-core';
import { pathToFileURL } from 'node:url';

export const ChromiumPath = process.env.TAVRELON_CHROMIUM ?? '/usr/bin/chromium';

export function launchChromium() {
  return chromium.launch({
    executablePath: ChromiumPath,
    headless: true,
    // Chromium refuses its sandbox to root, as in containers and CI.
    args: ['--no-sandbox'],
  });
}

export function pageUrl(path, action) {
  const url = pathToFileURL(path).href;
  return action ? `${url}#${action}` : url;
}

// A context whose pages report what they asked of the network and what
// went wrong in them.
export async function guardedContext(browser, options) {
  const context = await browser.newContext(options);
  const trouble = { requests: [], errors: [] };
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (url.startsWith('file:') || url.startsWith('data:'))
      return route.continue();
    trouble.requests.push(url);
    return route.abort();
  });
  context.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith('file:') && !url.startsWith('data:') && !trouble.requests.includes(url))
      trouble.requests.push(url);
  });
  context.on('page', (page) => {
    page.on('console', (message) => {
      if (message.type() === 'error' || message.type() === 'warning')
        trouble.errors.push(message.text());
    });
    page.on('pageerror', (error) => trouble.errors.push(error.message));
  });
  return { context, trouble };
}

// Opens the page and waits until its first calculator is ready for input.
export async function openPage(context, path, action) {
  const page = await context.newPage();
  await page.goto(pageUrl(path, action));
  await page.waitForSelector('html[data-ready]');
  return page;
}

// Chooses a file in the tab's file input and, while the tab's job is
// still running, clicks the 计算图表 tab, as a user goes on working. Gives
// how long that click waited for its handler and the tab's state then;
// every value the tab's progress bar shows is kept in window.progressSeen.
export async function clickDuringJob(page, tab, path) {
  await page.evaluate((tab) => {
    const seen = window.progressSeen = [];
    const bar = document.querySelector(`[data-testid="${tab}-Progress"]`);
    new MutationObserver(() => seen.push(bar.value)).observe(bar, { attributes: true });
    document.querySelector('[data-testid="Tab-Tables"]').addEventListener('click', (event) => {
      window.clickAnswer = {
        wait: performance.now() - event.timeStamp,
        state: document.querySelector(`[data-testid="${tab}"]`).dataset.state,
      };
    });
  }, tab);
  const other = await page.locator('[data-testid="Tab-Tables"]').boundingBox();
  await page.setInputFiles(`[data-testid="${tab}-File"]`, path);
  await page.waitForFunction((tab) => {
    const bar = document.querySelector(`[data-testid="${tab}-Progress"]`);
    return bar.value > 0 && bar.value < 1;
  }, tab, { polling: 1 });
  await page.mouse.click(other.x + other.width / 2, other.y + other.height / 2);
  await page.waitForFunction(() => window.clickAnswer !== undefined);
  return page.evaluate(() => window.clickAnswer);
}

// Makes the choices of a 计算图表 case as a user does: district, method,
// the fixed periods unticked, typed periods, durations (each confirmed with
// Enter) and, if asked, log axes.
export async function chooseTables(page, c) {
  const id = (name) => `[data-testid="${name}"]`;
  const typeInto = async (control, text) => {
    await page.fill(id(control), text);
    await page.press(id(control), 'Enter');
  };
  await page.selectOption(id('Tables-District'), { label: c.district });
  await page.selectOption(id('Tables-Method'), c.method);
  for (const period of c.untick)
    await page.uncheck(id(`Tables-Period-${period}`));
  await typeInto('Tables-Periods', c.typed);
  await typeInto('Tables-DurationFrom', c.from);
  await typeInto('Tables-DurationTo', c.to);
  await typeInto('Tables-DurationStep', c.step);
  if (c.log)
    await page.check(id('Tables-Log'));
}
