// What web/bind_period.cpp gives the page.
import type { ToolFailure } from '../storm/bindings';

export type ReturnPeriodResult =
  | { failure: ToolFailure }
  | {
      failure: null;
      text: string; // tavrelon-cli period's line: "20.70", ">100", "~205.59"
      explanation: string[]; // the lines --explain adds
    };

// The library's view of a record: the stretch around its heaviest windows
// and its bars, a bar per step or, where the record is long, per several;
// times in seconds as written (timestampText gives their text).
export interface RecordBars {
  from: number;
  to: number;
  starts: number[];
  ends: number[];
  depths: number[]; // mm
}

export type GaugeRecordResult =
  | { failure: ToolFailure; faults: string[] }
  | {
      failure: null;
      faults: string[];
      title: string;
      summary: string; // what tavrelon-cli event says on stderr
      explanation: string[]; // event --explain
      columns: string[];
      rows: string[][]; // a row of texts per duration
      bars: RecordBars; // the record around its heaviest windows
      csv: string; // tavrelon-cli event --format csv
      markdown: string; // --format md
    };

export interface PeriodBindings {
  observedUnits(): string[];
  returnPeriod(district: string, duration: string, unit: number, value: string,
               extrapolate: boolean): ReturnPeriodResult;
  // durations and step as typed, "" for the defaults; label: 0 for a depth
  // at the end of its step, 1 at its start.
  readGaugeRecord(district: string, bytes: Uint8Array, durations: string, step: string,
                  label: number, extrapolate: boolean): GaugeRecordResult;
  timestampText(seconds: number): string;
}
