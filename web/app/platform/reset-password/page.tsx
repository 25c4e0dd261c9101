import { ConsoleResetPage } from "@/portals/console-reset-page";

export default function Page() {
  return <ConsoleResetPage />;
}
