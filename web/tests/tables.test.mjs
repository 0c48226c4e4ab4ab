// The Tables tab and the Compare tab in a real browser, driven as a user; nothing fetched,
// no console error.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { guardedContext, launchChromium, openPage } from './browser.mjs';

const Page = process.env.TAVRELON_PAGE;
const id = (name) => `[data-testid="${name}"]`;

describe('the Tables tab', () => {
  let browser;
  let guarded;
  before(async () => {
    browser = await launchChromium();
    guarded = await guardedContext(browser);
  });
  after(async () => {
    assert.deepEqual(guarded.trouble, { requests: [], errors: [] });
    await browser.close();
  });

  it('opens from its button in the menu', async () => {
    const page = await openPage(guarded.context, Page);
    for (const tab of ['Tables', 'Compare']) {
      await page.click(id(`Tab-${tab}`));
      assert.equal(await page.isVisible(id(tab)), true);
    }
    await page.close();
  });
});
