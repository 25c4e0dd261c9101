import { DispatchPage } from "@/dispatch/dispatch-page";

export default function Page() {
  return <DispatchPage />;
}
