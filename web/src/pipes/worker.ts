// The tab's design off the page's thread (tools/worker.ts), so that a
// network of 10⁴ segments never freezes the page. The worker keeps the
// network it read and designed, and answers the tab's later questions about
// it (a page of rows, a path's profile, a file) from that, so the file is
// read once and the table crosses to the page only as far as it is shown.
import { loadLibrary, type Library } from '../library';
import { pieceReader, startToolWorker } from '../tools/worker';
import type {
  PipesFailure, ProfileResult, SewerDesigned, SewerNetwork, SewerSettingTexts,
} from './bindings';

export type PipesRequest =
  // fileVersion counts the files chosen: the worker reads the file again
  // only when it is not the one it holds.
  | { kind: 'design'; id: number; file: Blob & { name: string }; fileVersion: number;
      settings: SewerSettingTexts; rows: number[] }
  | { kind: 'rows'; id: number; rows: number[] }
  | { kind: 'profile'; id: number; from: string }
  | { kind: 'file'; id: number; format: 'csv' | 'swmm' };

export interface PipesDesign {
  designed: SewerDesigned;
  rows: string; // JSON text of the rows asked for
  profile: ProfileResult; // the longest path
}

export type PipesAnswer =
  | { kind: 'progress'; id: number; stage: 'reading' | 'designing'; done: number; total: number }
  | { kind: 'design'; id: number; design: PipesDesign }
  | { kind: 'rows'; id: number; rows: string }
  | { kind: 'profile'; id: number; profile: ProfileResult }
  | { kind: 'file'; id: number; bytes: Uint8Array | null }
  | { kind: 'failed'; id: number; message: string; control: string };

export function startPipesWorker(): Worker {
  return startToolWorker('pipes');
}

interface WorkerScope {
  onmessage: ((event: MessageEvent<PipesRequest>) => void) | null;
  postMessage(message: PipesAnswer): void;
}

const utf8 = new TextDecoder();

// The network held, and the file it was read from.
let held: { network: SewerNetwork; fileVersion: number } | null = null;

export function servePipes(): void {
  const scope = globalThis as unknown as WorkerScope;
  const library = loadLibrary().then((loaded) => {
    warmUp(loaded);
    return loaded;
  });
  scope.onmessage = (event) => {
    const request = event.data;
    void (async () => {
      try {
        scope.postMessage(answer(await library, request, scope));
      } catch (error) {
        scope.postMessage({ kind: 'failed', id: request.id, message: String(error), control: 'File' });
      }
    })();
  };
}

function failed(id: number, failure: PipesFailure['failure']): PipesAnswer {
  return { kind: 'failed', id, message: failure.message, control: failure.control };
}

function answer(library: Library, request: PipesRequest, scope: WorkerScope): PipesAnswer {
  const { id } = request;
  if (request.kind === 'design') {
    const { file } = request;
    if (held?.fileVersion !== request.fileVersion) {
      const reader = pieceReader(file, (done, total) =>
        scope.postMessage({ kind: 'progress', id, stage: 'reading', done, total }));
      const read = library.readSewerNetwork(reader.read);
      // A file that is no network leaves the last one, whose results stay shown.
      if (read.failure)
        return failed(id, read.failure);
      held?.network.delete();
      held = { network: read.network, fileVersion: request.fileVersion };
    }
    scope.postMessage({ kind: 'progress', id, stage: 'designing', done: file.size, total: file.size });
    const designed = held.network.design(request.settings);
    if (designed.failure)
      return failed(id, designed.failure);
    return {
      kind: 'design', id,
      design: {
        designed,
        rows: utf8.decode(held.network.rows(request.rows)),
        profile: held.network.profile(''),
      },
    };
  }
  if (!held)
    return { kind: 'failed', id, message: '', control: 'File' };
  switch (request.kind) {
  case 'rows':
    return { kind: 'rows', id, rows: utf8.decode(held.network.rows(request.rows)) };
  case 'profile':
    return { kind: 'profile', id, profile: held.network.profile(request.from) };
  case 'file':
    return { kind: 'file', id,
             bytes: request.format === 'csv' ? held.network.csv() : held.network.swmm() };
  }
}

// The browser first compiles WebAssembly quickly and its optimizing
// compiler takes over only the functions that have run a while: a network
// designed into nowhere while the user is still choosing a file gets the
// reader's and the rule's functions there before the file's first row.
const WarmUpTrees = 100;
const WarmUpTreeSize = 40;

function warmUpNetwork(): Uint8Array {
  const lines = ['管段,起点,终点,管长,汇水面积,径流系数,起点地面标高,终点地面标高,地区'];
  for (let tree = 0; tree < WarmUpTrees; ++tree) {
    for (let k = 1; k <= WarmUpTreeSize; ++k) {
      const parent = Math.floor(k / 2);
      lines.push(`T${tree}-${k},T${tree}M${k},T${tree}M${parent},40,0.2,0.6,` +
                 `${20 + k * 0.1},${20 + parent * 0.1},越秀区`);
    }
  }
  return new TextEncoder().encode(lines.join('\n') + '\n');
}

function warmUp(library: Library): void {
  const bytes = warmUpNetwork();
  let given = false;
  const read = library.readSewerNetwork(() => {
    const piece = given ? new Uint8Array(0) : bytes;
    given = true;
    return piece;
  });
  if (read.failure)
    return;
  const { network } = read;
  const defaults = library.sewerSettings().values;
  for (const period of ['2', '3', '5']) {
    network.design({ ...defaults, District: '', Period: period });
    network.rows([0, 1, 2, 3]);
    network.profile('');
  }
  network.delete();
}

// The tab's side: each question a promise of its answer. A design asked
// while one is under way ends that worker and starts another (which reads
// the file again); what was asked of the old one is answered with null.
export type PipesQuestion =
  | Omit<Extract<PipesRequest, { kind: 'design' }>, 'id'>
  | Omit<Extract<PipesRequest, { kind: 'rows' }>, 'id'>
  | Omit<Extract<PipesRequest, { kind: 'profile' }>, 'id'>
  | Omit<Extract<PipesRequest, { kind: 'file' }>, 'id'>;

export type PipesProgress = Extract<PipesAnswer, { kind: 'progress' }>;

export class PipesClient {
  private worker: Worker;
  private next = 1;
  private readonly waiting = new Map<number, (answer: PipesAnswer | null) => void>();
  private designing = 0; // the design under way, by its id; 0 for none

  // Started with the tab, so that its script and the library are compiled
  // by the time a file is chosen.
  constructor(private readonly progress: (progress: PipesProgress) => void) {
    this.worker = this.start();
  }

  ask(question: PipesQuestion): Promise<PipesAnswer | null> {
    if (question.kind === 'design' && this.designing !== 0) {
      this.worker.terminate();
      this.abandon();
      this.worker = this.start();
    }
    const id = this.next++;
    if (question.kind === 'design')
      this.designing = id;
    return new Promise((resolve) => {
      this.waiting.set(id, resolve);
      this.worker.postMessage({ ...question, id } as PipesRequest);
    });
  }

  private start(): Worker {
    const worker = startPipesWorker();
    worker.onmessage = (event: MessageEvent<PipesAnswer>) => {
      const answer = event.data;
      if (answer.kind === 'progress') {
        if (answer.id === this.designing)
          this.progress(answer);
        return;
      }
      if (answer.id === this.designing)
        this.designing = 0;
      this.waiting.get(answer.id)?.(answer);
      this.waiting.delete(answer.id);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      const waiting = [...this.waiting.keys()];
      for (const id of waiting)
        this.waiting.get(id)?.({ kind: 'failed', id, message: event.message, control: 'File' });
      this.waiting.clear();
      this.designing = 0;
    };
    return worker;
  }

  private abandon(): void {
    for (const resolve of this.waiting.values())
      resolve(null);
    this.waiting.clear();
    this.designing = 0;
  }
}
