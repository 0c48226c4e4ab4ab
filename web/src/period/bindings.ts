// What web/bind_period.cpp gives the page.
export interface PeriodBindings {
}
