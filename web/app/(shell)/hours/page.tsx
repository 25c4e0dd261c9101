import { HoursPage } from "@/dispatch/hours-page";

export default function Page() {
  return <HoursPage />;
}
