// The router as the shell sees it, faked: the tests set the path and read the calls.
// Kept apart from the harness so that vi.mock of next/navigation can import it.
import { vi } from "vitest";

export const navigation = {
  path: "/",
  push: vi.fn(),
  replace: vi.fn(),
};
