// An overlay taken out of the page while one of its fields has the focus makes WebKitGTK scroll
// the document underneath, far from where the user was. Letting go of the focus first keeps
// the page where it was.

import { useLayoutEffect, type RefObject } from "react";

/** Before `box` leaves the page, the focus held inside it is let go. */
export function useReleaseFocusOnRemoval(box: RefObject<HTMLElement | null>): void {
  useLayoutEffect(() => {
    const node = box.current;
    // Layout effects end before the removal itself, while the focused field is still there.
    return () => {
      const focused = document.activeElement;
      if (node && focused instanceof HTMLElement && node.contains(focused)) focused.blur();
    };
  }, [box]);
}
