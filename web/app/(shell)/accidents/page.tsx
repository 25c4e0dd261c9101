import { AccidentsPage } from "@/safety/accidents-page";

export default function Page() {
  return <AccidentsPage />;
}
