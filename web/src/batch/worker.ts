// The batch job off the page's thread, so that the page never freezes: a
// Web Worker made from a Blob of the page's own script (one file, nothing
// to fetch; build.mjs allows exactly `worker-src blob:`). The same bundle
// runs in the worker, where main.ts finds no document and serves batches
// instead of building the page; the WebAssembly is in the page once. The
// worker reads the file's bytes in pieces (FileReaderSync: the job pulls
// them while it runs), feeds them to the library's batch job, and keeps its
// output as Blob parts, so a million rows never make one string.
import { loadLibrary, type Library } from '../library';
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
// How much of the file one read takes.
const ReadBytes = 8 * 1024 * 1024;
// Progress is told at most this often (ms).
const ProgressInterval = 40;

// The script the page runs, read while it runs (the worker's source).
const OwnScript = typeof document === 'undefined' ? '' : document.currentScript?.textContent ?? '';

export function startBatchWorker(): Worker {
  const url = URL.createObjectURL(new Blob([OwnScript], { type: 'text/javascript' }));
  const worker = new Worker(url);
  URL.revokeObjectURL(url);
  return worker;
}

// Workers' own interfaces, which the page's DOM typings lack.
interface WorkerScope {
  onmessage: ((event: MessageEvent<BatchRequest>) => void) | null;
  postMessage(message: BatchMessage): void;
}
declare const FileReaderSync: new () => { readAsArrayBuffer(blob: Blob): ArrayBuffer };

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
  const reader = new FileReaderSync();
  // The file is read 8 MiB at a time (each read is a round trip to the
  // browser process), and handed to the job in the pieces it asks for.
  let block = new Uint8Array(0);
  let blockAt = 0;
  let done = 0;
  let told = 0;
  const read = (size: number): Uint8Array | string => {
    if (blockAt >= block.length) {
      if (done >= file.size)
        return new Uint8Array(0);
      try {
        block = new Uint8Array(reader.readAsArrayBuffer(file.slice(done, done + ReadBytes)));
      } catch (error) {
        return `读取“${file.name}”失败：${error instanceof Error ? error.message : String(error)}`;
      }
      blockAt = 0;
    }
    const piece = block.subarray(blockAt, blockAt + size);
    blockAt += piece.length;
    done += piece.length;
    const now = performance.now();
    if (now - told >= ProgressInterval) {
      told = now;
      scope.postMessage({ kind: 'progress', done, total: file.size });
    }
    return piece;
  };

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

  const report = library.runBatch(options, read, write);
  scope.postMessage({ kind: 'progress', done, total: file.size });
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
