// What web/bind_batch.cpp gives the page.
export interface BatchBindings {
}
