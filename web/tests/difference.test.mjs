// Same digits in the browser: the WebAssembly library, as the page calls it
// through its bindings, against the native library built from the same
// sources (web/reference.cpp), on the same inputs.
//
// What is checked: every text identical — report lines, messages, the
// other effects of a press, and the number texts and parsed values. What
// is only counted: the doubles a calculation computes, which may differ in
// the last bit, since glibc's and emscripten's pow and log are different
// code; the texts must not.
//
// Inputs: 10^5 random typed inputs for each calculator with typed inputs
// (one interval calculator through the whole sequence, as a user keeps one
// window), every input the chosen-input calculators offer and 10^5 random
// selections including none and positions beyond the lists, 10^5 doubles
// and 10^5 typed texts for the number functions.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';

const RandomCases = 100000;

const require = createRequire(import.meta.url);
const library = require(process.env.TAVRELON_MODULE)();
const reference = process.env.TAVRELON_REFERENCE;

// A small seeded generator (mulberry32), so a failure can be replayed.
function generator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    next,
    int: (low, high) => low + Math.floor(next() * (high - low + 1)),
    pick: (list) => list[Math.floor(next() * list.length)],
  };
}

const FullWidth = { '0': '０', '1': '１', '2': '２', '3': '３', '4': '４', '5': '５',
                    '6': '６', '7': '７', '8': '８', '9': '９', '.': '．', '-': '－', '+': '＋' };
const Odd = ['', ' ', 'abc', '.', '-', '年', '1e3', '1.5.3', '+2', '  7.25', '0', '-0',
             '9'.repeat(320), '0.' + '0'.repeat(330) + '1', '　３', '2年'];

// A text as users type it: a number in [low, high) with up to six decimals,
// sometimes written in full width, after blanks, with a unit after it, or
// one of the odd texts.
function typedText(random, low, high) {
  if (random.next() < 0.05)
    return random.pick(Odd);
  let text = (low + random.next() * (high - low)).toFixed(random.int(0, 6));
  const form = random.int(0, 9);
  if (form === 0)
    text = [...text].map((c) => FullWidth[c] ?? c).join('');
  else if (form === 1)
    text = ' '.repeat(random.int(1, 3)) + text;
  else if (form === 2)
    text += random.pick(['年', '分钟', 'abc', ' ']);
  else if (form === 3 && text.includes('.'))
    text = text.replace(/0+$/, '');
  return text;
}

const FixedPeriodTexts = ['0.25', '0.33', '0.5', '1', '2', '3', '5', '10', '20', '30', '50', '100'];

function hex(x) {
  if (x === null || x === undefined)
    return '-';
  const view = new DataView(new ArrayBuffer(8));
  view.setFloat64(0, x);
  return view.getBigUint64(0).toString(16).padStart(16, '0');
}

// The fields of a press's effects, in the order web/reference.cpp writes them.
function fields(response) {
  return [
    response.report === null ? 'R-' : 'R:' + response.report.join('\x1f'),
    response.notice === null ? 'N-' : `N:${response.notice.icon}:${response.notice.text}`,
    'P' + (response.emptyPeriodText ? 1 : 0),
    'T' + (response.emptyDurationText ? 1 : 0),
    response.interval === null ? 'I-' : 'I' + response.interval,
    'X' + (response.redirect ? 1 : 0),
  ].join('\t');
}

function cases() {
  const list = [];
  const random = generator(20240521);
  for (let i = 0; i < RandomCases; ++i)
    list.push(['general', random.int(0, 10), typedText(random, 0.01, 200), typedText(random, 0, 300)]);
  for (let i = 0; i < RandomCases; ++i) {
    const mode = random.next() < 0.05 ? 'pick' : random.pick(['leave', 'press']);
    const period = random.next() < 0.1 ? random.pick(FixedPeriodTexts) : typedText(random, 0.1, 110);
    list.push(['interval', random.int(0, 7), period, typedText(random, 0, 300), mode]);
  }
  for (const kind of ['single', 'anomaly']) {
    const calculator = new library.ChosenCalculator(kind === 'single'
      ? library.ChosenCalculatorKind.SinglePeriod : library.ChosenCalculatorKind.AnomalyLookup);
    for (let district = 0; district < 8; ++district)
      for (let period = 0; period < calculator.periodChoices(district).length; ++period)
        for (let duration = 0; duration < 200; ++duration)
          list.push([kind, district, period, duration]);
    calculator.delete();
    for (let i = 0; i < RandomCases; ++i)
      list.push([kind, random.int(-1, 8), random.int(-1, 12), random.int(-1, 200)]);
  }
  const view = new DataView(new ArrayBuffer(8));
  for (let i = 0; i < RandomCases; ++i) {
    let x;
    const form = random.int(0, 3);
    if (form === 0) {
      view.setUint32(0, random.int(0, 0xffffffff));
      view.setUint32(4, random.int(0, 0xffffffff));
      // JavaScript quiets a signalling NaN: its bits are no text to compare.
      x = view.getFloat64(0);
      if (Number.isNaN(x))
        x = NaN;
    } else if (form === 1) {
      x = random.int(160, 160000) / 16; // exact ties at the fourth decimal
    } else {
      x = 10 + random.next() * 9990;
    }
    list.push(['number', hex(x)]);
  }
  for (let i = 0; i < RandomCases; ++i)
    list.push(['parse', typedText(random, -1e6, 1e6)]);
  return list;
}

// What the WebAssembly module gives for one case, as one line.
function wasmLine(item, calculators) {
  const [kind] = item;
  if (kind === 'general') {
    const [, district, period, duration] = item;
    return fields(library.pressGeneral(district, period, duration)) + '\t#' +
      hex(library.generalIntensity(district, library.parseNumber(period), library.parseNumber(duration)));
  }
  if (kind === 'interval') {
    const [, district, period, duration, mode] = item;
    const interval = calculators.interval;
    let line;
    if (mode === 'pick') {
      line = fields(interval.pickDistrict());
    } else {
      line = mode === 'leave' ? fields(interval.leavePeriodText(district, period)) + '\t' : '';
      line += fields(interval.press(district, period, duration));
    }
    return line + '\t#' + hex(library.intervalIntensity(district, interval.interval(),
      library.parseNumber(period), library.parseNumber(duration)));
  }
  if (kind === 'single' || kind === 'anomaly') {
    const [, district, period, duration] = item;
    const value = kind === 'single' ? library.singlePeriodIntensity(district, period, duration + 1)
                                    : library.anomalyIntensity(district, period, duration);
    return calculators[kind].press(district, period, duration).join('\x1f') + '\t#' + hex(value);
  }
  if (kind === 'number') {
    const view = new DataView(new ArrayBuffer(8));
    view.setBigUint64(0, BigInt('0x' + item[1]));
    const x = view.getFloat64(0);
    return [library.numberText(x), library.formatThreeDecimals(x), library.intensityText(x),
            library.plainIntensityText(x), hex(library.roundThreeDecimals(x))].join('\t');
  }
  const text = item[1];
  return hex(library.parseNumber(text)) + '\t' + library.parsedNumberLength(text);
}

test('the WebAssembly library writes the native library\'s texts', (t) => {
  const list = cases();
  const input = list.map((item) => item.join('\t')).join('\n') + '\n';
  const run = spawnSync(reference, { input, encoding: 'utf8', maxBuffer: 1 << 30 });
  assert.equal(run.status, 0, run.stderr);
  const native = run.stdout.split('\n');
  assert.equal(native.length, list.length + 1);

  const calculators = {
    interval: new library.IntervalCalculator(),
    single: new library.ChosenCalculator(library.ChosenCalculatorKind.SinglePeriod),
    anomaly: new library.ChosenCalculator(library.ChosenCalculatorKind.AnomalyLookup),
  };
  const counts = {};
  const differences = [];
  let doublesDiffering = 0;
  let largestUlps = 0n;
  list.forEach((item, i) => {
    const [nativeTexts, nativeDouble] = native[i].split('\t#');
    const [wasmTexts, wasmDouble] = wasmLine(item, calculators).split('\t#');
    counts[item[0]] = (counts[item[0]] ?? 0) + 1;
    if (nativeTexts !== wasmTexts)
      differences.push(`${item.join(' | ')}\n  native: ${nativeTexts}\n  wasm:   ${wasmTexts}`);
    if (nativeDouble !== wasmDouble) {
      ++doublesDiffering;
      if (nativeDouble !== '-' && wasmDouble !== '-') {
        const ulps = BigInt('0x' + nativeDouble) - BigInt('0x' + wasmDouble);
        largestUlps = ulps < 0n ? (-ulps > largestUlps ? -ulps : largestUlps)
                                : (ulps > largestUlps ? ulps : largestUlps);
      }
    }
  });
  for (const calculator of Object.values(calculators))
    calculator.delete();

  t.diagnostic(`cases: ${JSON.stringify(counts)}`);
  t.diagnostic(`doubles that differ: ${doublesDiffering}, by at most ${largestUlps} units in the last place`);
  assert.deepEqual(differences.slice(0, 10), [], `${differences.length} texts differ`);
});
