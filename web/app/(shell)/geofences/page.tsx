import { ZonesPage } from "@/geofences/zones-page";

export default function Page() {
  return <ZonesPage />;
}
