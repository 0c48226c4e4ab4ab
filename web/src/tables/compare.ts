// 公式与图表对照: the published series against the single-period formula.
import { toolSection } from '../tools/section';
import type { Context, Form } from '../frame';

export function createCompareTab(context: Context): Form {
  void context;
  const section = toolSection('Compare', '公式与图表对照');
  return { element: section.element, firstFocus: section.heading };
}
