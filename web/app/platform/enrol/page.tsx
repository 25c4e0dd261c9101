import { ConsoleEnrolPage } from "@/portals/console-enrol-page";

export default function Page() {
  return <ConsoleEnrolPage />;
}
