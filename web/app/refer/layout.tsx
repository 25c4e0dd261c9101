import type { ReactNode } from "react";

// The referral portal's pages stand on their own: no fleet shell and no fleet sign-in.
export default function ReferLayout({ children }: { children: ReactNode }) {
  return children;
}
