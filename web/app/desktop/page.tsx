import type { Metadata } from "next";
import { DesktopSettingsPage } from "@/desktop/settings-page";

export const metadata: Metadata = { title: "Desktop app settings" };

export default function Page() {
  return <DesktopSettingsPage />;
}
