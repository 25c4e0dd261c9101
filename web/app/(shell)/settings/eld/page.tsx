import { EldPage } from "@/settings/eld-page";

export default function Page() {
  return <EldPage />;
}
