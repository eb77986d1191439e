// The keyboard focus never drops to the page: a control that a change disables, hides or
// removes while it has the focus hands it on to the next sensible control.

// Whether element can hold the focus: in the page, enabled, and drawn.
export function canTakeFocus(element) {
  if (!element?.isConnected || element.disabled || element.closest('[hidden], [inert]')) return false;
  return element.checkVisibility ? element.checkVisibility({ visibilityProperty: true }) : element.getClientRects().length > 0;
}

// Makes change(); when the control that had the focus can no longer hold it, the focus goes to
// the first of nextOf(that control) that can, without scrolling the page under the person.
export function keepingFocus(change, nextOf) {
  const focused = document.activeElement;
  const result = change();
  if (focused && focused !== document.body && !canTakeFocus(focused)) {
    const next = nextOf(focused).find(canTakeFocus);
    next?.focus({ preventScroll: true });
  }
  return result;
}
