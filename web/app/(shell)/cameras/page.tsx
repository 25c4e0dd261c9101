import { CamerasPage } from "@/units/cameras-page";

export default function Page() {
  return <CamerasPage />;
}
