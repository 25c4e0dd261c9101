import type { ReactNode } from "react";
import { RootDocument, rootMetadata } from "@/core/root-document";

export const metadata = rootMetadata;

export default function RootLayout({ children }: { children: ReactNode }) {
  return <RootDocument>{children}</RootDocument>;
}
