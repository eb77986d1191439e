// The page's elements by id. Which kind an element is (a button, a select, a dialog) is
// index.html's to say, not its id's, so an element found here is typed as any: the code that
// reads it knows which it asked for.

/** @type {(id: string) => any} */
export const $ = (id) => document.getElementById(id);

// The button that event (a click) came from, as selector picks it out, or null.
/** @type {(event: Event, selector: string) => HTMLButtonElement | null} */
export const buttonAt = (event, selector) => /** @type {Element} */ (event.target).closest(selector);
