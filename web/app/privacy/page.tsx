import type { Metadata } from "next";
import { PrivacyPage } from "@/portals/privacy-page";

export const metadata: Metadata = { title: "Privacy Policy · Vantrelle" };

export default function Page() {
  return <PrivacyPage />;
}
