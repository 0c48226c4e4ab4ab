// What web/bind_tables.cpp gives the page.

// The library's refusal: its sentence and the field it concerns, by the
// library's own name of it ("其他重现期" is "重现期", "历时起点" …).
export interface Refusal {
  message: string;
  field: string;
}

export type Values = { values: Float64Array } | { failure: Refusal };

export interface MethodEntry {
  name: string; // as --method takes it
  label: string;
}

export interface PeriodEntry {
  period: number;
  label: string;
}

export interface TableColumn extends PeriodEntry {
  heading: string; // the column's heading, marked where tabulated
  tabulated: boolean; // a published anomaly series
  note: string; // the library's sentence on a tabulated column, else empty
  footnote: string; // that sentence after the mark, as under the table, else empty
  extrapolation: string; // its sentence on a period beyond the published ones, else empty
}

// The library's table; delete() it when it is replaced.
export interface CalculationTable {
  title(): string;
  source(): string;
  extrapolation(): string; // the one line on periods and durations beyond the published ones, else empty
  district(): string;
  columns(): TableColumn[];
  durations(): Float64Array;
  durationTexts(): string[];
  cellTexts(): string[]; // row by row
  cellValues(): Float64Array;
  shownValues(): Float64Array; // the double nearest to each text
  csv(): string; // without the byte order mark, which a JavaScript string loses
  markdown(): string;
  delete(): void;
}

export interface SeriesStyle {
  colour: string; // "#0072b2"
  dash: Float64Array; // dash and gap lengths in line widths; empty: solid
  marker: 'none' | 'circle' | 'rect' | 'triangle' | 'diamond' | 'cross';
}

export interface Comparison {
  title: string;
  largest: string; // the sentence on the largest difference
  largestRow: number;
  source: string;
  headings: string[];
  csv: string;
  rows: {
    duration: number;
    published: number;
    formula: number;
    difference: number;
    percent: number;
    texts: string[]; // as the headings
  }[];
}

export interface TablesBindings {
  tableDistricts(): string[];
  districtMethods(district: number): MethodEntry[];
  fixedPeriods(district: number): PeriodEntry[];
  chosenPeriods(ticked: number[], typed: string): Values;
  typedDurations(from: string, to: string, step: string): Values;
  buildTable(district: number, method: string, periods: Float64Array | number[],
             durations: Float64Array | number[]):
    { table: CalculationTable } | { failure: Refusal };
  tableDurationHeading: string;
  seriesStyle(index: number): SeriesStyle;
  periodStyles(periods: ArrayLike<number>): SeriesStyle[];
  seriesLineWidth: number;
  seriesMarkerSize: number;
  differingSeries(): string[];
  compareWithFormula(series: number): Comparison | { failure: Refusal };
}
