import type { Metadata } from "next";

// A link target that exists only as an empty page; "-" is its one exported value.
export const dynamicParams = false;

export const metadata: Metadata = { title: "Vantrelle" };

export function generateStaticParams() {
  return [{ id: "-" }];
}

export default function EmptyLinkTarget() {
  return null;
}
