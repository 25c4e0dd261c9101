import { ConsoleLoginPage } from "@/portals/console-login-page";

export default function Page() {
  return <ConsoleLoginPage />;
}
