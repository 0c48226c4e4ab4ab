// What web/bind_batch.cpp gives the page: the command line's batch job,
// reading the file's bytes through read() and writing its output through
// write(), and the library's CSV reader for showing the output's first rows.

// tavrelon-cli batch's options: --method, --bom, --stop-on-error; the
// summary names the stop option by stopCaption, as the page calls it.
export interface BatchOptions {
  method: string; // a method's name: "auto", "table", …
  bom: boolean;
  stopOnError: boolean;
  stopCaption: string;
}

export type BatchStatus =
  'AllComputed' | 'RowErrors' | 'Stopped' | 'Unusable' | 'ReadFailed' | 'WriteFailed';

export interface BatchReport {
  status: BatchStatus;
  message: string; // why, when Unusable or ReadFailed
  summary: string; // the command line's summary line (batch::SummaryLine)
  rows: number;
  computed: number;
  errors: number;
  encoding: string;
}

export interface BatchMethod {
  name: string; // as on the command line
  label: string; // as the windows show it
}

export interface BatchBindings {
  // read(size): at most size bytes, an empty array at the end, or a string
  // saying why the file cannot be read. write(view): a block of output, a
  // view of the module's memory valid only during the call.
  runBatch(options: BatchOptions, read: (size: number) => Uint8Array | string,
           write: (view: Uint8Array) => void): BatchReport;
  // At most maxRecords records of a CSV text as fields; complete: the text
  // is whole, else a record it cuts is left out.
  csvRecords(text: Uint8Array, maxRecords: number, complete: boolean): string[][];
  batchMethods(): BatchMethod[];
}
