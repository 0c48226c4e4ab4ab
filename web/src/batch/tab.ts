// 批量计算: a CSV file's rows computed as the command line's batch, in a worker.
import { toolSection } from '../tools/section';
import type { Context, Form } from '../frame';

export function createBatchTab(context: Context): Form {
  void context;
  const section = toolSection('Batch', '批量计算');
  return { element: section.element, firstFocus: section.heading };
}
