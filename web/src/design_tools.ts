// The design tools' tabs and their workers' services: a script of its own,
// kept in the page as inert text and evaluated when a tool is first
// chosen (main.ts), so that ECharts, exceljs and the tabs cost nothing
// while the page opens. It only hands its entry points over; the library
// module is the page's (build.mjs points 'tavrelon-module' here at the
// page's instance).
import { createBatchTab } from './batch/tab';
import { serveBatches } from './batch/worker';
import { createPeriodTab } from './period/tab';
import { createPipesTab } from './pipes/tab';
import { servePipes } from './pipes/worker';
import { createStormTab } from './storm/tab';
import { createCompareTab } from './tables/compare';
import { createTablesTab } from './tables/tab';

export const DesignTools = {
  createTablesTab,
  createCompareTab,
  createBatchTab,
  createStormTab,
  createPeriodTab,
  createPipesTab,
  serveBatches,
  servePipes,
};

export type DesignTools = typeof DesignTools;

(globalThis as unknown as { tavrelonDesignTools: DesignTools }).tavrelonDesignTools = DesignTools;
