import type { ReactNode } from "react";
import { ConsoleFrame } from "@/portals/console-frame";

export default function PlatformLayout({ children }: { children: ReactNode }) {
  return <ConsoleFrame>{children}</ConsoleFrame>;
}
