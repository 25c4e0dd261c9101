import { ConsoleForgotPage } from "@/portals/console-forgot-page";

export default function Page() {
  return <ConsoleForgotPage />;
}
