import { MotiveDriversPage } from "@/users/motive-page";

export default function Page() {
  return <MotiveDriversPage />;
}
