// What web/bind_storm.cpp gives the page.

// The library's sentence and the tab's control it concerns ("Period", …).
export interface ToolFailure {
  message: string;
  control: string;
}

export interface StormSteps {
  start: number[]; // minutes
  end: number[];
  millimetresPerHour: number[];
  cumulative: number[]; // mm at the end of each step
}

export type StormResult =
  | { failure: ToolFailure }
  | {
      failure: null;
      totals: string[]; // the total depth and the peak, as --explain ends
      explanation: string[]; // tavrelon-cli storm --explain
      steps: StormSteps;
      csv: string; // tavrelon-cli storm --format csv
      swmm: string; // --format swmm
      markdown: string; // --format md
    };

export interface StormBindings {
  // The library's number texts (bound in web/bindings.cpp), for the read-outs.
  numberText(value: number): string;
  formatThreeDecimals(value: number): string;
  // The desktop charts' series styles (bound with the tables' calls, from
  // charts/series_styles.h): the bars take the first colour, the line the
  // second, as the desktop's storm and record pictures do.
  seriesStyle?(index: number): { colour: string };
  stormPatterns(): string[];
  storm(district: string, period: string, duration: string, step: string, peak: string,
        pattern: string): StormResult;
}
