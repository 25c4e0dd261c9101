import { CarriersPage } from "@/portals/carriers-page";

export default function Page() {
  return <CarriersPage />;
}
