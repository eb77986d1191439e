// The page's elements by id. Which kind an element is (a button, a select, a dialog) is
// index.html's to say, not its id's, so an element found here is typed as any: the code that
// reads it knows which it asked for.

/** @type {(id: string) => any} */
export const $ = (id) => document.getElementById(id);
