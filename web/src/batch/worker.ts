// The batch job off the page's thread, so that the page never freezes: a
// worker (tools/worker.ts) that serves batches instead of building the
// page. It reads the file's bytes in pieces (the job pulls them while it
// runs), feeds them to the library's batch job, and keeps its output as
// Blob parts, so a million rows never make one string.
import { loadLibrary, type Library } from '../library';
import { pieceReader, startToolWorker } from '../tools/worker';
import type { BatchOptions, BatchReport } from './bindings';

export interface BatchRequest {
  file: Blob & { name: string };
  options: BatchOptions;
}

export type BatchMessage =
  | { kind: 'progress'; done: number; total: number }
  | { kind: 'done'; report: BatchReport; records: string[][]; output: Blob }
  | { kind: 'failed'; message: string };

// The output's first records shown in the page (the header and 100 rows),
// read from its first bytes.
const PreviewRecords = 101;
const PreviewBytes = 1024 * 1024;
// Output gathered into a Blob every so many bytes, which the browser may
// keep outside the worker's memory.
const BlobBytes = 16 * 1024 * 1024;

export function startBatchWorker(): Worker {
  return startToolWorker('batch');
}

// Workers' own interfaces, which the page's DOM typings lack.
interface WorkerScope {
  onmessage: ((event: MessageEvent<BatchRequest>) => void) | null;
  postMessage(message: BatchMessage): void;
}

// The library is compiled as soon as the worker starts, before a file is
// chosen.
export function serveBatches(): void {
  const scope = globalThis as unknown as WorkerScope;
  const library = loadLibrary().then((loaded) => {
    warmUp(loaded);
    return loaded;
  });
  scope.onmessage = (event) => {
    void (async () => {
      try {
        scope.postMessage(runBatch(await library, event.data, scope));
      } catch (error) {
        scope.postMessage({ kind: 'failed', message: String(error) });
      }
    })();
  };
}

// The browser first compiles WebAssembly quickly and its optimizing
// compiler takes over only the functions that have run a while: a batch of
// rows answered into nowhere, while the user is still choosing a file, gets
// the job's functions there before the file's first row.
const WarmUpRows = 20_000;

function warmUp(library: Library): void {
  const rows = new TextEncoder().encode('district,P,t,psi,area\n' +
    '越秀区,2,10,0.6,1.5\n天河区,3.5,25,0.7,2\n'.repeat(WarmUpRows / 2));
  let given = false;
  library.runBatch({ method: 'auto', bom: false, stopOnError: false, stopCaption: '' },
                   () => {
                     const piece = given ? new Uint8Array(0) : rows;
                     given = true;
                     return piece;
                   },
                   () => undefined);
}

function runBatch(library: Library, request: BatchRequest, scope: WorkerScope): BatchMessage {
  const { file, options } = request;
  const reader = pieceReader(file, (done, total) =>
    scope.postMessage({ kind: 'progress', done, total }));

  const blobs: Blob[] = [];
  let parts: Uint8Array<ArrayBuffer>[] = [];
  let partBytes = 0;
  let outputBytes = 0;
  const preview: Uint8Array<ArrayBuffer>[] = [];
  let previewBytes = 0;
  const write = (view: Uint8Array): void => {
    const copy = view.slice();
    parts.push(copy);
    partBytes += copy.length;
    outputBytes += copy.length;
    if (previewBytes < PreviewBytes) {
      preview.push(copy);
      previewBytes += copy.length;
    }
    if (partBytes >= BlobBytes) {
      blobs.push(new Blob(parts));
      parts = [];
      partBytes = 0;
    }
  };

  const report = library.runBatch(options, reader.read, write);
  scope.postMessage({ kind: 'progress', done: reader.bytesRead(), total: file.size });
  blobs.push(new Blob(parts));
  const previewText = new Uint8Array(previewBytes);
  let at = 0;
  for (const part of preview) {
    previewText.set(part, at);
    at += part.length;
  }
  const records = library.csvRecords(previewText, PreviewRecords, previewBytes === outputBytes);
  return { kind: 'done', report, records, output: new Blob(blobs, { type: 'text/csv' }) };
}
