// The page: the library loaded, the frame with its menu, and the
// calculator the address names (#Interval_Formula …), else the general
// formula, ready for input.
import { createAboutForm } from './about';
import { Frame, type Action, type FormFactory } from './frame';
import { createGeneralForm } from './general';
import { createIntervalForm } from './interval';
import { loadLibrary, type Library } from './library';
import { createLookupForm } from './lookup';
import { MsgBox } from './msgbox';
import { createSinglePeriodForm } from './single';
import { createBatchTab } from './batch/tab';
import { serveBatches } from './batch/worker';
import { createPeriodTab } from './period/tab';
import { createPipesTab } from './pipes/tab';
import { servePipes } from './pipes/worker';
import { createStormTab } from './storm/tab';
import { createCompareTab } from './tables/compare';
import { createTablesTab } from './tables/tab';
import { workerName } from './tools/worker';

const Forms: Record<Action, FormFactory> = {
  General_Formula: createGeneralForm,
  Single_Return_Period_Formula: createSinglePeriodForm,
  Inquiry_Form: createLookupForm,
  Interval_Formula: createIntervalForm,
  Tables: createTablesTab,
  Compare: createCompareTab,
  Batch: createBatchTab,
  Storm: createStormTab,
  Period: createPeriodTab,
  Pipes: createPipesTab,
  About: createAboutForm,
};

function isAction(name: string): name is Action {
  return Object.hasOwn(Forms, name);
}

async function start(): Promise<void> {
  const library = await loadLibrary();
  const workspace = document.getElementById('workspace');
  const nav = document.getElementById('menu');
  if (!workspace || !nav)
    throw new Error('the page lacks its workspace or menu');
  const frame = new Frame(workspace, nav, Forms,
                          { library, choices: library.choices(), msgBox: new MsgBox() });
  const named = decodeURIComponent(location.hash.slice(1));
  frame.activate(isAction(named) ? named : 'General_Formula');
  document.documentElement.dataset.ready = 'true';
  performance.mark('tavrelon-ready');
  setTimeout(() => warmUp(library), 0);
}

// The browser compiles a WebAssembly function when it is first called: one
// press of each kind, answered into nowhere once the page is up, keeps that
// out of the user's first press.
function warmUp(library: Library): void {
  library.pressGeneral(0, '2', '5');
  const chosen = new library.ChosenCalculator(library.ChosenCalculatorKind.SinglePeriod);
  chosen.press(0, 0, 0);
  chosen.delete();
  const interval = new library.IntervalCalculator();
  interval.press(0, '0.8', '15');
  interval.delete();
}

// The same script runs the tabs' workers (tools/worker.ts), which have no
// document: each serves the tool it is named after.
if (typeof document === 'undefined') {
  if (workerName() === 'pipes')
    servePipes();
  else
    serveBatches();
} else {
  void start();
}
