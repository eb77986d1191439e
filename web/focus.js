// The keyboard focus never drops to the page: a control that a change disables, hides or
// removes while it has the focus hands it on to the next sensible control.

// Whether element can hold the focus: in the page, enabled, and drawn.
export function canTakeFocus(element) {
  if (!keepsFocus(element)) return false;
  return element.checkVisibility ? element.checkVisibility({ visibilityProperty: true }) : element.getClientRects().length > 0;
}

// Whether element, drawn before a change, can still hold the focus after it: the page hides,
// disables and removes its controls only by their attributes and the document's tree, never
// by a class, so its style need not be computed again, which in the middle of a move's drawing
// would make the browser lay out the whole page once more.
function keepsFocus(element) {
  return Boolean(element?.isConnected) && !element.disabled && !element.closest('[hidden], [inert]');
}

// Makes change(); when the control that had the focus can no longer hold it, the focus goes to
// the first of nextOf(that control) that can, without scrolling the page under the person.
export function keepingFocus(change, nextOf) {
  const focused = document.activeElement;
  const result = change();
  if (focused && focused !== document.body && !keepsFocus(focused)) {
    const next = nextOf(focused).find(canTakeFocus);
    next?.focus({ preventScroll: true });
  }
  return result;
}
