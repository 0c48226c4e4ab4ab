// What web/bind_pipes.cpp gives the page: the network read from a file's
// bytes, designed with the tab's settings, its rows, its profiles and the
// files tavrelon-cli pipes writes.

// The tab's settings as typed, by control: District ("" for the rows' own
// 地区), Period, T1, Roughness, MinVelocity, MaxVelocity, Cover, LeastDiameter.
export type SewerSettingTexts = Record<string, string>;

// The library's sentence and the tab's control it concerns.
export interface PipesFailure {
  failure: { message: string; control: string };
}

export interface SewerSettingsInfo {
  districts: string[];
  labels: Record<string, string>; // by control, as the library's sentences name them
  values: Record<string, string>; // the library's defaults; P has none
  columns: string[]; // the computed columns' headings, with units
  fileColumns: { names: string[]; required: boolean }[]; // what the reader looks for
}

export interface SewerDesigned {
  summary: string; // the command line's summary line (design::SewerSummary)
  segments: number;
  designed: number;
  header: string[]; // the file's own columns
  segmentColumn: number | null; // where 管段 is among them
  settings: string[]; // the settings and the rule's source, a line each
  heads: string[]; // manholes a path starts from, in input order
  faults: Uint32Array; // the rows not designed
}

export type SewerRowState = 'designed' | 'refused' | 'blocked';

// One row: its state, its own fields as read, its texts under the computed
// columns (错误 with its line), and the value each of those texts shows (null
// where it is not a number).
export type SewerRow = [SewerRowState, string[], string[], (number | null)[]];

export interface ProfileStation {
  manhole: string;
  chainage: number; // m from the path's first manhole
  ground: number;
  groundText: string;
}

export interface ProfilePipe {
  segment: number; // the row
  id: string;
  fromChainage: number;
  toChainage: number;
  crownFrom: number;
  crownTo: number;
  invertFrom: number;
  invertTo: number;
  diameterText: string; // as the table shows D, i and L
  slopeText: string;
  lengthText: string;
  levelTexts: string[]; // crown from, to, invert from, to, as the table shows them
}

export interface SewerProfile {
  title: string;
  stations: ProfileStation[];
  pipes: ProfilePipe[];
}

export type ProfileResult = PipesFailure | { profile: SewerProfile; failure?: undefined };

export interface SewerNetwork {
  design(settings: SewerSettingTexts): PipesFailure | (SewerDesigned & { failure?: undefined });
  rows(indices: ArrayLike<number>): Uint8Array; // JSON text of SewerRow[], UTF-8
  csv(): Uint8Array;
  swmm(): Uint8Array | null; // only when every segment is designed
  profile(from: string): ProfileResult; // "" for the longest path
  delete(): void;
}

export interface PipesBindings {
  sewerSettings(): SewerSettingsInfo;
  checkSewerSettings(settings: SewerSettingTexts): PipesFailure | null;
  readSewerNetwork(read: (size: number) => Uint8Array | string):
    PipesFailure | { network: SewerNetwork; encoding: string; failure?: undefined };
}
