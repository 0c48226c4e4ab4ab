// What the page's benchmarks share: the Chromium the page's tests drive
// (web/tests/browser.mjs) and how a median is taken and shown.
import { createRequire } from 'node:module';

const require = createRequire(new URL('../web/', import.meta.url));
require.resolve('playwright-core'); // fails early without npm ci

export const { guardedContext, launchChromium, openPage, pageUrl } =
  await import(new URL('../web/tests/browser.mjs', import.meta.url));

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

export const ms = (value) => `${value.toFixed(2)} ms`;
