import { AlertsPage } from "@/alerts/alerts-page";

export default function Page() {
  return <AlertsPage />;
}
