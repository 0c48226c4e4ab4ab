// The library in WebAssembly, as its bindings (web/bindings.cpp) give it.
// Everything the page shows that is not a control's caption comes from here.
import createTavrelon from 'tavrelon-module';
import type { BatchBindings } from './batch/bindings';
import type { PeriodBindings } from './period/bindings';
import type { PipesBindings } from './pipes/bindings';
import type { StormBindings } from './storm/bindings';
import type { TablesBindings } from './tables/bindings';

// What one event changes; whatever it does not name stays as it was.
export interface Response {
  report: string[] | null; // the report's lines from now on; empty: cleared
  notice: { text: string; icon: 'exclamation' | 'question' } | null;
  emptyPeriodText: boolean;
  emptyDurationText: boolean;
  interval: number | null; // the interval box's new position
  redirect: boolean; // once the notice is closed, the single-period calculator
}

interface Deletable {
  delete(): void;
}

export interface ChosenCalculator extends Deletable {
  periodChoices(district: number): string[];
  press(district: number, period: number, duration: number): string[];
}

export interface IntervalCalculator extends Deletable {
  interval(): number;
  pickDistrict(): Response;
  leavePeriodText(district: number, periodText: string): Response;
  press(district: number, periodText: string, durationText: string): Response;
}

export interface Choices {
  elevenDistricts: string[];
  eightDistricts: string[];
  intervals: string[];
  durations: string[];
}

export interface About {
  heading: string;
  statement: string;
  basisHeading: string;
  basis: string[];
}

interface ChosenKind {
  readonly __kind: unique symbol;
}

// The calculators' calls (web/bindings.cpp).
export interface CalculatorBindings {
  ready: Promise<unknown>;
  choices(): Choices;
  about(): About;
  noticeTitle: string;
  pressGeneral(district: number, periodText: string, durationText: string): Response;
  ChosenCalculatorKind: { SinglePeriod: ChosenKind; AnomalyLookup: ChosenKind };
  ChosenCalculator: new (kind: ChosenKind) => ChosenCalculator;
  IntervalCalculator: new () => IntervalCalculator;
}

// Everything the module gives: the calculators' calls and each design
// tool's (web/bind_*.cpp).
export type Library = CalculatorBindings & TablesBindings & BatchBindings & StormBindings &
  PeriodBindings & PipesBindings;

// The module compiles its WebAssembly synchronously and is ready at once;
// the promise only confirms it.
export async function loadLibrary(): Promise<Library> {
  const library = createTavrelon() as Library;
  await library.ready;
  if (typeof document !== 'undefined')
    performance.mark('tavrelon-library');
  return library;
}
