import { DashboardPage } from "@/dashboard/dashboard-page";

export default function HomePage() {
  return <DashboardPage />;
}
