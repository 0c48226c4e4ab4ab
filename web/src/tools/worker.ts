// A tab's work off the page's thread: a Web Worker made from a Blob of the
// page's own scripts (one file, nothing to fetch; build.mjs allows exactly
// `worker-src blob:`): the design tools' script, then the page's, which
// finds no document and serves the tool the worker is named after; the
// WebAssembly is in the page once.
function scriptText(id: string): string {
  const text = document.getElementById(id)?.textContent;
  if (!text)
    throw new Error(`the page lacks its script ${id}`);
  return text;
}

export function startToolWorker(name: string): Worker {
  const source = [scriptText('tavrelon-tools'), ';\n', scriptText('tavrelon-script')];
  const url = URL.createObjectURL(new Blob(source, { type: 'text/javascript' }));
  const worker = new Worker(url, { name });
  URL.revokeObjectURL(url);
  return worker;
}

// The tool a worker serves, by the name it was started with.
export function workerName(): string {
  return (globalThis as unknown as { name?: string }).name ?? '';
}

declare const FileReaderSync: new () => { readAsArrayBuffer(blob: Blob): ArrayBuffer };

// How much of the file one read takes (each read is a round trip to the
// browser process).
const ReadBytes = 8 * 1024 * 1024;
// Progress is told at most this often (ms).
const ProgressInterval = 40;

// The library's readers pull a file's bytes in the pieces they ask for:
// read(size) gives at most size bytes, an empty array at the end, or a
// sentence saying why the file could not be read; progress(done, total) is
// told as the reading goes, at most every 40 ms.
export interface PieceReader {
  read(size: number): Uint8Array | string;
  bytesRead(): number;
}

export function pieceReader(file: Blob & { name: string },
                            progress: (done: number, total: number) => void): PieceReader {
  const reader = new FileReaderSync();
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
      progress(done, file.size);
    }
    return piece;
  };
  return { read, bytesRead: () => done };
}
