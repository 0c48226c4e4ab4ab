// 实测重现期: the return period of an observation and of a gauge record's heaviest rains.
import { toolSection } from '../tools/section';
import type { Context, Form } from '../frame';

export function createPeriodTab(context: Context): Form {
  void context;
  const section = toolSection('Period', '实测重现期');
  return { element: section.element, firstFocus: section.heading };
}
