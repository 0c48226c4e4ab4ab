// The page: the library loaded, the frame with its menu, and the
// calculator the address names (#Interval_Formula …), else the general
// formula, ready for input. Only what that first view needs is compiled
// and evaluated while the page opens: the design tools' script (with
// ECharts and exceljs) follows this one in the file as inert text and is
// evaluated when a tool is first chosen.
import { createAboutForm } from './about';
import { Frame, type Action, type FormFactory } from './frame';
import { createGeneralForm } from './general';
import { createIntervalForm } from './interval';
import createTavrelon from 'tavrelon-module';
import { loadLibrary, type Library } from './library';
import { createLookupForm } from './lookup';
import { MsgBox } from './msgbox';
import { createSinglePeriodForm } from './single';
import { workerName } from './tools/worker';
import type { DesignTools } from './design_tools';

const ToolsScriptId = 'tavrelon-tools';

interface ToolsGlobal {
  tavrelonDesignTools?: DesignTools;
  tavrelonModule?: typeof createTavrelon;
}
const shared = globalThis as unknown as ToolsGlobal;

// The design tools, their script evaluated on first use (the page's policy
// allows it by its hash). A page opened at a tool's #… asks before the
// parser has reached that script.
let designTools: Promise<DesignTools> | null = null;
function tools(): Promise<DesignTools> {
  designTools ??= (async () => {
    if (document.readyState === 'loading')
      await new Promise((resolve) => addEventListener('DOMContentLoaded', resolve, { once: true }));
    const text = document.getElementById(ToolsScriptId)?.textContent;
    if (!text)
      throw new Error('the page lacks its design tools');
    const script = document.createElement('script');
    script.textContent = text;
    document.head.append(script);
    if (!shared.tavrelonDesignTools)
      throw new Error('the design tools did not start');
    return shared.tavrelonDesignTools;
  })();
  return designTools;
}

const Forms: Record<Action, FormFactory> = {
  General_Formula: createGeneralForm,
  Single_Return_Period_Formula: createSinglePeriodForm,
  Inquiry_Form: createLookupForm,
  Interval_Formula: createIntervalForm,
  Tables: async (context) => (await tools()).createTablesTab(context),
  Compare: async (context) => (await tools()).createCompareTab(context),
  Batch: async (context) => (await tools()).createBatchTab(context),
  Storm: async (context) => (await tools()).createStormTab(context),
  Period: async (context) => (await tools()).createPeriodTab(context),
  Pipes: async (context) => (await tools()).createPipesTab(context),
  About: createAboutForm,
};

function isAction(name: string): name is Action {
  return Object.hasOwn(Forms, name);
}

// The action the address names after its #, if it names one.
function namedAction(): Action | null {
  let named: string;
  try {
    named = decodeURIComponent(location.hash.slice(1));
  } catch {
    return null; // a malformed escape names nothing
  }
  return isAction(named) ? named : null;
}

async function start(): Promise<void> {
  const library = await loadLibrary();
  const workspace = document.getElementById('workspace');
  const nav = document.getElementById('menu');
  const loading = document.getElementById('loading');
  if (!workspace || !nav || !loading)
    throw new Error('the page lacks its workspace, menu or loading sign');
  const frame = new Frame(workspace, nav, Forms,
                          { library, choices: library.choices(), msgBox: new MsgBox() }, loading);
  frame.activate(namedAction() ?? 'General_Formula');
  // Back, Forward and a #… typed into the address of the open page.
  addEventListener('popstate', () => frame.follow(namedAction()));
  addEventListener('hashchange', () => frame.follow(namedAction()));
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

// The design tools' script and then this one run the tabs' workers
// (tools/worker.ts), which have no document: each serves the tool it is
// named after, with the module this script carries.
shared.tavrelonModule = createTavrelon;
if (typeof document === 'undefined') {
  const designTools = shared.tavrelonDesignTools;
  if (!designTools)
    throw new Error('a worker without the design tools');
  if (workerName() === 'pipes')
    designTools.servePipes();
  else
    designTools.serveBatches();
} else {
  void start();
}
