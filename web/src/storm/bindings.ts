// What web/bind_storm.cpp gives the page.
export interface StormBindings {
}
